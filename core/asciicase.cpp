// ASCII case conversion.
#include "core/asciicase.h"

// Plain range tests keep the result independent of the locale.
std::string AsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string AsciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  // Comparing the sizes first spares both lower-case copies when the lengths differ.
  return a.size() == b.size() && AsciiLower(a) == AsciiLower(b);
}
