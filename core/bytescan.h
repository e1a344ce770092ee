// Scanning memory for bytes sixty-four at a time: the inner loops of search, line
// counting and find in files. Plain C++ with the compiler's vector types, which become
// the processor's vector instructions where it has them.
#pragma once
#include <cstddef>
#include <cstdint>

// The bytes a scan stops at: those whose value, with the bits of `mask` set, equals
// `target`, and those equal to `other`. One byte b: {0, b, b}. An ASCII letter in
// either case: {0x20, lower, lower}. Any two bytes a, b: {0, a, b}.
struct ByteSet {
  unsigned char mask = 0;
  unsigned char target = 0;
  unsigned char other = 0;

  bool Has(unsigned char b) const { return (b | mask) == target || b == other; }
  // The set {a, b}, with the cheaper form where a and b differ in one bit.
  static ByteSet Of(unsigned char a, unsigned char b);
};

// Index of the first byte of p[0, n) in `set`, or n.
size_t FindFirstOf(const char* p, size_t n, const ByteSet& set);
// Index of the last byte of p[0, n) in `set`, or n when there is none.
size_t FindLastOf(const char* p, size_t n, const ByteSet& set);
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
