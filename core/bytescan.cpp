// Byte scans a block of 64 at a time; SSE2 where the processor has it (every x86-64),
// a plain loop elsewhere.
#include "core/bytescan.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// Bit k set when byte k of the 16 at p is in the set.
inline uint64_t Mask16(const char* p, __m128i mask, __m128i target, __m128i other) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(v, mask), target), _mm_cmpeq_epi8(v, other));
  return static_cast<uint32_t>(_mm_movemask_epi8(hit));
}

// Bit k set when p[k] is in the set, for the 64 bytes at p.
inline uint64_t SetMask64(const char* p, const ByteSet& s) {
  const __m128i mask = _mm_set1_epi8(static_cast<char>(s.mask));
  const __m128i target = _mm_set1_epi8(static_cast<char>(s.target));
  const __m128i other = _mm_set1_epi8(static_cast<char>(s.other));
  return Mask16(p, mask, target, other) | Mask16(p + 16, mask, target, other) << 16 |
         Mask16(p + 32, mask, target, other) << 32 | Mask16(p + 48, mask, target, other) << 48;
}
#else
inline uint64_t SetMask64(const char* p, const ByteSet& s) {
  uint64_t m = 0;
  for (int k = 0; k < 64; ++k)
    if (s.Has(static_cast<unsigned char>(p[k]))) m |= uint64_t{1} << k;
  return m;
}
#endif

// Whether any byte of the 64 at p is in the set: the common "no" costs no bit gathering.
inline bool Any64(const char* p, const ByteSet& s) {
#if defined(__SSE2__)
  const __m128i mask = _mm_set1_epi8(static_cast<char>(s.mask));
  const __m128i target = _mm_set1_epi8(static_cast<char>(s.target));
  const __m128i other = _mm_set1_epi8(static_cast<char>(s.other));
  __m128i hit = _mm_setzero_si128();
  for (int k = 0; k < 64; k += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(v, mask), target),
                                         _mm_cmpeq_epi8(v, other)));
  }
  return _mm_movemask_epi8(hit) != 0;
#else
  return SetMask64(p, s) != 0;
#endif
}

}  // namespace

ByteSet ByteSet::Of(unsigned char a, unsigned char b) {
  ByteSet s;
  unsigned char diff = static_cast<unsigned char>(a ^ b);
  if (diff && !(diff & (diff - 1))) {
    s.mask = diff;
    s.target = static_cast<unsigned char>(a | b);
    s.other = s.target;
  } else {
    s.target = a;
    s.other = b;
  }
  return s;
}

size_t FindFirstOf(const char* p, size_t n, const ByteSet& set) {
  if (n == 0) return 0;
  if (set.mask == 0 && set.target == set.other) {
    const void* hit = memchr(p, set.target, n);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - p) : n;
  }
  size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    if (!Any64(p + i, set)) continue;
    return i + static_cast<size_t>(__builtin_ctzll(SetMask64(p + i, set)));
  }
  for (; i < n; ++i)
    if (set.Has(static_cast<unsigned char>(p[i]))) return i;
  return n;
}

size_t FindLastOf(const char* p, size_t n, const ByteSet& set) {
  if (n == 0) return 0;
  if (set.mask == 0 && set.target == set.other) {
    const void* hit = memrchr(p, set.target, n);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - p) : n;
  }
  size_t i = n;
  for (; i >= 64; i -= 64) {
    if (!Any64(p + i - 64, set)) continue;
    return i - 64 + static_cast<size_t>(63 - __builtin_clzll(SetMask64(p + i - 64, set)));
  }
  while (i > 0) {
    --i;
    if (set.Has(static_cast<unsigned char>(p[i]))) return i;
  }
  return n;
}

uint64_t bytescan_detail::Mask64(const char* p, unsigned char b) {
  ByteSet s;
  s.target = s.other = b;
  return SetMask64(p, s);
}

size_t CountByte(const char* p, size_t n, unsigned char b) {
  size_t count = 0;
  size_t i = 0;
  for (; i + 64 <= n; i += 64) count += static_cast<size_t>(__builtin_popcountll(bytescan_detail::Mask64(p + i, b)));
  for (; i < n; ++i) count += static_cast<unsigned char>(p[i]) == b;
  return count;
}
