// A text held in two pieces, as a gap buffer holds it: [p1, p1 + n1) followed by
// [p2, p2 + n2). Positions count through both pieces as one text.
#pragma once
#include <cstddef>

struct TextSpans {
  const char* p1 = nullptr;
  size_t n1 = 0;
  const char* p2 = nullptr;
  size_t n2 = 0;

  TextSpans() = default;
  TextSpans(const char* a, size_t na, const char* b = nullptr, size_t nb = 0)
      : p1(a), n1(na), p2(b), n2(nb) {}
  size_t size() const { return n1 + n2; }
  // The byte at position i < size().
  unsigned char at(size_t i) const {
    return static_cast<unsigned char>(i < n1 ? p1[i] : p2[i - n1]);
  }
};
