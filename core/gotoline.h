// The answer to "Zu Zeile:".
#pragma once

// Reads `answer` as a line number for a text of `lastLine` lines. Blanks around the
// number and one leading '+' or '-' are accepted. Returns false when the answer is not a
// whole number (empty, letters, "12a", "1 2", a null pointer). Otherwise stores in *line
// the line to go to, between 1 and `lastLine`: a number past the end gives the last
// line, 0 and negative numbers the first.
bool ParseGoToLine(const char* answer, int lastLine, int* line);
