// Decoding and encoding one UTF-8 sequence, for the text file reader and the search.
#pragma once
#include <cstddef>

// Decodes the UTF-8 sequence at position i of n bytes, which `at(k)` gives (as values
// 0..255). Overlong forms, surrogates and code points past U+10FFFF are not valid.
// Returns its length and the code point in *cp, or 0 when it is not valid.
template <class Bytes>
size_t DecodeUtf8At(const Bytes& at, size_t n, size_t i, unsigned* cp) {
  unsigned c = at(i);
  if (c < 0x80) {
    *cp = c;
    return 1;
  }
  size_t len;
  unsigned v, min;
  if ((c & 0xE0) == 0xC0) { len = 2; v = c & 0x1F; min = 0x80; }
  else if ((c & 0xF0) == 0xE0) { len = 3; v = c & 0x0F; min = 0x800; }
  else if ((c & 0xF8) == 0xF0) { len = 4; v = c & 0x07; min = 0x10000; }
  else return 0;
  if (n - i < len) return 0;
  for (size_t k = 1; k < len; ++k) {
    unsigned b = at(i + k);
    if ((b & 0xC0) != 0x80) return 0;
    v = (v << 6) | (b & 0x3F);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return len;
}

// Writes the UTF-8 form of code point `cp` (at most 4 bytes) at `out`; returns its length.
size_t EncodeUtf8(unsigned cp, char* out);
