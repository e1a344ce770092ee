// Upper and lower case of ASCII letters, for the names of the 8051 world (mnemonics,
// registers, directives), which are ASCII; other bytes stay as they are.
#pragma once
#include <string>

std::string AsciiUpper(std::string s);
std::string AsciiLower(std::string s);
// Equal but for the case of ASCII letters.
bool SameIgnoringCase(const std::string& a, const std::string& b);
