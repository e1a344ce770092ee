// Scanning memory for bytes 64 at a time: the inner loops of search, line counting and
// find in files. SSE2 on every x86-64, AVX2 where the processor has it, chosen when the
// program starts; a plain loop on other processors.
#pragma once
#include <cstddef>
#include <cstdint>

// A set of byte values: those b with (b | mask) == target. Of(a, b) is the smallest such
// set that holds a and b; it is exactly {a, b} when they differ in one bit, as the two
// cases of an ASCII letter do.
struct ByteSet {
  unsigned char mask = 0;
  unsigned char target = 0;

  bool Has(unsigned char b) const { return (b | mask) == target; }
  static ByteSet Of(unsigned char a, unsigned char b) {
    return {static_cast<unsigned char>(a ^ b), static_cast<unsigned char>(a | b)};
  }
  static ByteSet Any() { return {0xFF, 0xFF}; }
};

// Where a scan stops: a byte in `first` with a byte in `second` `distance` bytes after
// it. Two bytes of a needle at once make far fewer false stops than one.
struct BytePair {
  ByteSet first;
  ByteSet second = ByteSet::Any();
  size_t distance = 0;
};

// The first i in [0, n) with p[i] in pair.first and p[i + distance] in pair.second; a
// byte in pair.first whose partner would lie at or past n counts as well. n when none.
size_t FindFirstOf(const char* p, size_t n, const BytePair& pair);
// The last such i, or n when there is none.
size_t FindLastOf(const char* p, size_t n, const BytePair& pair);

// Whether the scans use AVX2 (the default where the processor has it) or SSE2; for
// tests of both. Returns whether AVX2 is in use now.
bool UseAvx2(bool on);

// Number of bytes equal to `b` in p[0, n).
size_t CountByte(const char* p, size_t n, unsigned char b);
// Calls found(i) for every i with p[i] == b, in order.
template <class F>
void ForEachByte(const char* p, size_t n, unsigned char b, F found);

// ---- implementation of the template ----
namespace bytescan_detail {
// Bit k of the result is set when p[k] == b, for the 64 bytes at p.
uint64_t Mask64(const char* p, unsigned char b);
}  // namespace bytescan_detail

template <class F>
void ForEachByte(const char* p, size_t n, unsigned char b, F found) {
  size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    for (uint64_t m = bytescan_detail::Mask64(p + i, b); m; m &= m - 1)
      found(i + static_cast<size_t>(__builtin_ctzll(m)));
  }
  for (; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) == b) found(i);
}
