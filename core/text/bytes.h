// Fast byte searches over raw buffers, the building blocks of the scan.
// Pure functions; any thread.
#ifndef ZEK_CORE_TEXT_BYTES_H_
#define ZEK_CORE_TEXT_BYTES_H_

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zek {

// The first occurrence of needle[0..n) in hay[0..len), or nullptr.
// REQUIRES: n >= 1.
const char* FindBytes(const char* hay, std::size_t len, const char* needle, std::size_t n);

// One-byte and two-byte needles looked for together (FindAnyOf). The pairs
// are kept in order of their first byte, so that a first byte shared by
// several pairs is compared once.
struct NeedleSet {
  static constexpr int kMaxBytes = 8;
  static constexpr int kMaxPairs = 16;

  // Adds a needle; false when the set is full (the set is then unchanged).
  // A needle already held is not added again.
  bool AddByte(unsigned char b);
  bool AddPair(unsigned char first, unsigned char second);

  int byte_count = 0;
  unsigned char bytes[kMaxBytes] = {};
  int pair_count = 0;
  unsigned char pair_first[kMaxPairs] = {};
  unsigned char pair_second[kMaxPairs] = {};
};

// The first place in hay[0..len) where a needle of `set` begins and fits
// wholly (a pair needs both its bytes there), or nullptr. Any place counts,
// not only where a character begins.
const char* FindAnyOf(const char* hay, std::size_t len, const NeedleSet& set);

// The first byte in [p, end) that is a line feed, a carriage return or a zero
// byte, or end when there is none. Inline: the scan calls it once per line.
inline const char* FindBreakOrZero(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i zero = _mm_setzero_si128();
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)),
                               _mm_cmpeq_epi8(v, zero));
    int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p < end && *p != '\n' && *p != '\r' && *p != '\0') ++p;
  return p;
}

// The last line feed or carriage return in [begin, end), or nullptr.
const char* FindLastBreak(const char* begin, const char* end);

}  // namespace zek

#endif  // ZEK_CORE_TEXT_BYTES_H_
