#include "core/linenumbers.h"

namespace {
// The text display draws a number 3 pixels in from each edge of the column; two more
// keep it off the text.
constexpr int kMargin = 3 + 3 + 2;
constexpr int kMinDigits = 4;
}  // namespace

int LineNumberDigits(int lastLine) {
  int digits = 1;
  for (long long limit = 10; lastLine >= limit; limit *= 10) ++digits;
  return digits < kMinDigits ? kMinDigits : digits;
}

int LineNumberColumnWidth(int lastLine, int digitWidth) {
  if (digitWidth < 1) digitWidth = 1;
  return LineNumberDigits(lastLine) * digitWidth + kMargin;
}
