/*
 * Parses numbers strictly and splits text into fields or words. The number parsers end in Digits,
 * which walks a range of the string and refuses a foreign digit, an empty range or a value above
 * the limit. The callers decide base, range and sign, and the output is written only on success,
 * so a caller's earlier value survives a refusal.
 */
#include "core/numparse.h"

#include <limits>

namespace {

// -1 also covers a digit too large for the base, such as '2' in base 2 or 'a' in base 10.
int DigitValue(char c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d >= 0 && d < base ? d : -1;
}

bool Digits(const std::string& s, size_t from, size_t to, int base, unsigned long long max,
            unsigned long long* v) {
  if (from >= to || to > s.size()) return false;
  unsigned long long x = 0;
  for (size_t i = from; i < to; ++i) {
    int d = DigitValue(s[i], base);
    // Testing d against max first keeps max - d below from wrapping around zero.
    if (d < 0 || static_cast<unsigned long long>(d) > max) return false;
    // x * base + d <= max, checked without overflowing.
    if (x > (max - static_cast<unsigned long long>(d)) / static_cast<unsigned long long>(base))
      return false;
    // With base 16 and max 255, "100" reaches x = 16 before its last digit; 16 > 255 / 16 = 15, so
    // it is refused before this line.
    x = x * static_cast<unsigned long long>(base) + static_cast<unsigned long long>(d);
  }
  *v = x;
  return true;
}

}  // namespace

bool ParseHexDigits(const std::string& s, unsigned long long max, unsigned long long* v) {
  return Digits(s, 0, s.size(), 16, max, v);
}

bool ParseDecDigits(const std::string& s, unsigned long long max, unsigned long long* v) {
  return Digits(s, 0, s.size(), 10, max, v);
}

bool ParseSignedDec(const std::string& s, long long min, long long max, long long* v) {
  if (min > max) return false;
  // The sign is taken off here because Digits accepts digits only; a leading '+' is therefore
  // refused.
  const bool neg = !s.empty() && s[0] == '-';
  unsigned long long mag = 0;
  // The magnitude of the most negative long long does not fit a long long.
  const unsigned long long limit =
      neg ? (min < 0 ? 0ull - static_cast<unsigned long long>(min) : 0ull)
          : (max < 0 ? 0ull : static_cast<unsigned long long>(max));
  if (neg && min >= 0) return false;
  if (!Digits(s, neg ? 1 : 0, s.size(), 10, limit, &mag)) return false;
  long long x = 0;
  if (neg) {
    // Going through mag - 1 keeps the negation in range: 9223372036854775808 becomes
    // -9223372036854775807 - 1, the smallest long long.
    x = mag == 0 ? 0 : -static_cast<long long>(mag - 1) - 1;
    if (x > max) return false;
  } else {
    x = static_cast<long long>(mag);
    if (x < min) return false;
  }
  *v = x;
  return true;
}

bool ParseUserNumber(const std::string& s, unsigned long long max, unsigned long long* v) {
  const size_t n = s.size();
  if (n > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return Digits(s, 2, n, 16, max, v);
  if (n > 2 && s[0] == '0' && (s[1] == 'b' || s[1] == 'B')) return Digits(s, 2, n, 2, max, v);
  // The leading decimal digit is required, as in assemblers: "0FFh" gives 255, while "FFh" falls
  // through to decimal and is refused.
  if (n > 1 && (s[n - 1] == 'h' || s[n - 1] == 'H') && DigitValue(s[0], 10) >= 0)
    return Digits(s, 0, n - 1, 16, max, v);
  return Digits(s, 0, n, 10, max, v);
}

bool ParseHexDigits(const std::string& s, unsigned max, unsigned* v) {
  unsigned long long x = 0;
  // The wide version enforces max, which is itself an unsigned, so the narrowing below loses
  // nothing.
  if (!ParseHexDigits(s, static_cast<unsigned long long>(max), &x)) return false;
  *v = static_cast<unsigned>(x);
  return true;
}

bool ParseUserNumber(const std::string& s, unsigned max, unsigned* v) {
  unsigned long long x = 0;
  if (!ParseUserNumber(s, static_cast<unsigned long long>(max), &x)) return false;
  *v = static_cast<unsigned>(x);
  return true;
}

std::vector<std::string> SplitAt(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t pos = 0;
  for (;;) {
    size_t at = s.find(sep, pos);
    if (at == std::string::npos) {
      // The rest is added even when empty, so the result has at least one field: "" gives one,
      // "a,,b" three and "a," two.
      out.push_back(s.substr(pos));
      return out;
    }
    out.push_back(s.substr(pos, at - pos));
    pos = at + 1;
  }
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> w;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Blanks at the end of the line leave i == start, which must not yield an empty word.
    if (i > start) w.push_back(line.substr(start, i - start));
  }
  return w;
}
