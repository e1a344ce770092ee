// Auto-indent: the indentation a new line takes over from the line above.
#pragma once
#include <string>
#include <string_view>

// The blanks and tabs at the start of `line`, exactly as the line has them; anything
// else, a line end included, ends them.
std::string LeadingWhitespace(std::string_view line);
