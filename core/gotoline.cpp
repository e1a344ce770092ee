/*
 * Turns the typed answer into a line number within the text, reading it by hand from left to right
 * so that anything left over rejects it.
 */
#include "core/gotoline.h"

namespace {
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

bool ParseGoToLine(const char* answer, int lastLine, int* line) {
  if (!answer) return false;
  const char* p = answer;
  while (Blank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return false;
  // Saturates: every number beyond the text is as good as its last line.
  long long n = 0;
  for (; *p >= '0' && *p <= '9'; ++p)
    if (n <= 1000000000LL) n = n * 10 + (*p - '0');
  while (Blank(*p)) ++p;
  if (*p) return false;
  // An empty text counts as one line; otherwise its upper limit of 0 would be stored as the
  // result.
  if (lastLine < 1) lastLine = 1;
  if (negative || n < 1)
    *line = 1;
  else if (n > lastLine)
    *line = lastLine;
  else
    *line = static_cast<int>(n);
  return true;
}
