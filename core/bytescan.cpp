// Byte scans a block of 64 at a time: AVX2 or SSE2 kernels for x86-64, a plain loop
// elsewhere, and the C library's memchr where one byte is looked for.
#include "core/bytescan.h"

#include <cstring>

#if defined(__x86_64__) && defined(__SSE2__)
#include <immintrin.h>
#define QW_X86 1
#endif

namespace {

// Whether the pair holds at i; its partner byte beyond n counts as a hit.
inline bool PairAt(const char* p, size_t n, size_t i, const BytePair& s) {
  return s.first.Has(static_cast<unsigned char>(p[i])) &&
         (i + s.distance >= n || s.second.Has(static_cast<unsigned char>(p[i + s.distance])));
}

// The kernels look at the 64 positions from i on (i + 64 + distance <= n) and return
// a bit for each where the pair holds.
#if QW_X86
inline uint64_t Bits16(const char* p, __m128i mask, __m128i target) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(v, mask), target)));
}

struct Sse2 {
  static uint64_t Bits(const char* p, const BytePair& s, bool pair) {
    const __m128i m1 = _mm_set1_epi8(static_cast<char>(s.first.mask));
    const __m128i t1 = _mm_set1_epi8(static_cast<char>(s.first.target));
    uint64_t bits = Bits16(p, m1, t1) | Bits16(p + 16, m1, t1) << 16 | Bits16(p + 32, m1, t1) << 32 |
                    Bits16(p + 48, m1, t1) << 48;
    if (!pair || !bits) return bits;
    const char* q = p + s.distance;
    const __m128i m2 = _mm_set1_epi8(static_cast<char>(s.second.mask));
    const __m128i t2 = _mm_set1_epi8(static_cast<char>(s.second.target));
    return bits & (Bits16(q, m2, t2) | Bits16(q + 16, m2, t2) << 16 | Bits16(q + 32, m2, t2) << 32 |
                   Bits16(q + 48, m2, t2) << 48);
  }
};

__attribute__((target("avx2"))) inline __m256i Hits32(const char* p, __m256i mask, __m256i target) {
  __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  return _mm256_cmpeq_epi8(_mm256_or_si256(v, mask), target);
}

// The hits of the 64 positions at p as bits, or 0. The common block without a hit costs
// compares and one test, no gathering of bits.
__attribute__((target("avx2"))) inline uint64_t BitsAvx2(const char* p, const BytePair& s, bool pair) {
  const __m256i m1 = _mm256_set1_epi8(static_cast<char>(s.first.mask));
  const __m256i t1 = _mm256_set1_epi8(static_cast<char>(s.first.target));
  __m256i h0 = Hits32(p, m1, t1);
  __m256i h1 = Hits32(p + 32, m1, t1);
  if (pair) {
    const __m256i m2 = _mm256_set1_epi8(static_cast<char>(s.second.mask));
    const __m256i t2 = _mm256_set1_epi8(static_cast<char>(s.second.target));
    h0 = _mm256_and_si256(h0, Hits32(p + s.distance, m2, t2));
    h1 = _mm256_and_si256(h1, Hits32(p + s.distance + 32, m2, t2));
  }
  const __m256i any = _mm256_or_si256(h0, h1);
  if (_mm256_testz_si256(any, any)) return 0;
  return static_cast<uint32_t>(_mm256_movemask_epi8(h0)) |
         static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(h1))) << 32;
}

// The first and the last hit in the whole blocks of [0, top): forwards they cover
// [0, top - top % 64), backwards [top % 64, top). kNone when there is none.
const size_t kNone = ~size_t{0};

// Whether the pair holds anywhere among the 128 positions at q: one test for two blocks.
__attribute__((target("avx2"))) inline bool Any128Avx2(const char* q, const BytePair& s, bool pair) {
  const __m256i m1 = _mm256_set1_epi8(static_cast<char>(s.first.mask));
  const __m256i t1 = _mm256_set1_epi8(static_cast<char>(s.first.target));
  __m256i h0 = Hits32(q, m1, t1), h1 = Hits32(q + 32, m1, t1);
  __m256i h2 = Hits32(q + 64, m1, t1), h3 = Hits32(q + 96, m1, t1);
  if (pair) {
    const __m256i m2 = _mm256_set1_epi8(static_cast<char>(s.second.mask));
    const __m256i t2 = _mm256_set1_epi8(static_cast<char>(s.second.target));
    const char* r = q + s.distance;
    h0 = _mm256_and_si256(h0, Hits32(r, m2, t2));
    h1 = _mm256_and_si256(h1, Hits32(r + 32, m2, t2));
    h2 = _mm256_and_si256(h2, Hits32(r + 64, m2, t2));
    h3 = _mm256_and_si256(h3, Hits32(r + 96, m2, t2));
  }
  const __m256i any = _mm256_or_si256(_mm256_or_si256(h0, h1), _mm256_or_si256(h2, h3));
  return !_mm256_testz_si256(any, any);
}

__attribute__((target("avx2"))) size_t FirstAvx2(const char* p, size_t top, const BytePair& s, bool pair) {
  size_t i = 0;
  while (i + 128 <= top && !Any128Avx2(p + i, s, pair)) i += 128;
  for (; i + 64 <= top; i += 64)
    if (uint64_t bits = BitsAvx2(p + i, s, pair)) return i + static_cast<size_t>(__builtin_ctzll(bits));
  return kNone;
}

__attribute__((target("avx2"))) size_t LastAvx2(const char* p, size_t top, const BytePair& s, bool pair) {
  size_t i = top;
  while (i >= 128 && !Any128Avx2(p + i - 128, s, pair)) i -= 128;
  for (; i >= 64; i -= 64)
    if (uint64_t bits = BitsAvx2(p + i - 64, s, pair)) return i - 64 + static_cast<size_t>(63 - __builtin_clzll(bits));
  return kNone;
}

size_t FirstSse2(const char* p, size_t top, const BytePair& s, bool pair) {
  for (size_t i = 0; i + 64 <= top; i += 64)
    if (uint64_t bits = Sse2::Bits(p + i, s, pair)) return i + static_cast<size_t>(__builtin_ctzll(bits));
  return kNone;
}

size_t LastSse2(const char* p, size_t top, const BytePair& s, bool pair) {
  for (size_t i = top; i >= 64; i -= 64)
    if (uint64_t bits = Sse2::Bits(p + i - 64, s, pair)) return i - 64 + static_cast<size_t>(63 - __builtin_clzll(bits));
  return kNone;
}

bool HasAvx2() {
  __builtin_cpu_init();  // static initialisers may run before the library's own
  return __builtin_cpu_supports("avx2");
}
bool use_avx2 = HasAvx2();
#endif

bool IsAny(const ByteSet& s) { return s.mask == 0xFF && s.target == 0xFF; }

}  // namespace

size_t FindFirstOf(const char* p, size_t n, const BytePair& s) {
  if (n == 0) return 0;
  const bool pair = !IsAny(s.second) && s.distance > 0;
  if (!pair && s.first.mask == 0) {
    const void* hit = memchr(p, s.first.target, n);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - p) : n;
  }
  // Blocks up to `top` have their partner bytes inside; the positions after, one by one.
  const size_t top = n > s.distance ? n - s.distance : 0;
  size_t i = 0;
#if QW_X86
  size_t hit = use_avx2 ? FirstAvx2(p, top, s, pair) : FirstSse2(p, top, s, pair);
  if (hit != kNone) return hit;
  i = top - top % 64;
#endif
  for (; i < n; ++i)
    if (PairAt(p, n, i, s)) return i;
  return n;
}

size_t FindLastOf(const char* p, size_t n, const BytePair& s) {
  if (n == 0) return 0;
  const bool pair = !IsAny(s.second) && s.distance > 0;
  if (!pair && s.first.mask == 0) {
    const void* hit = memrchr(p, s.first.target, n);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - p) : n;
  }
  const size_t top = n > s.distance ? n - s.distance : 0;
  for (size_t i = n; i > top;) {
    --i;
    if (PairAt(p, n, i, s)) return i;
  }
  size_t i = top;
#if QW_X86
  size_t hit = use_avx2 ? LastAvx2(p, top, s, pair) : LastSse2(p, top, s, pair);
  if (hit != kNone) return hit;
  i = top % 64;
#endif
  while (i > 0) {
    --i;
    if (PairAt(p, n, i, s)) return i;
  }
  return n;
}

bool UseAvx2(bool on) {
#if QW_X86
  if (on && !HasAvx2()) return false;
  use_avx2 = on;
  return on;
#else
  return false;
#endif
}

uint64_t bytescan_detail::Mask64(const char* p, unsigned char b) {
#if QW_X86
  const __m128i m = _mm_setzero_si128();
  const __m128i t = _mm_set1_epi8(static_cast<char>(b));
  return Bits16(p, m, t) | Bits16(p + 16, m, t) << 16 | Bits16(p + 32, m, t) << 32 | Bits16(p + 48, m, t) << 48;
#else
  uint64_t bits = 0;
  for (int k = 0; k < 64; ++k)
    if (static_cast<unsigned char>(p[k]) == b) bits |= uint64_t{1} << k;
  return bits;
#endif
}

size_t CountByte(const char* p, size_t n, unsigned char b) {
  size_t count = 0;
  size_t i = 0;
  for (; i + 64 <= n; i += 64) count += static_cast<size_t>(__builtin_popcountll(bytescan_detail::Mask64(p + i, b)));
  for (; i < n; ++i) count += static_cast<unsigned char>(p[i]) == b;
  return count;
}
