// The kernels the scan calls once per line: FindBreakOrZero for the line
// walk, HoldsAnyByte for the byte filter of headwords. Inline, and so with
// their vector compares in a header: out of line, the call cost a fuzzy scan
// of body text and links 1.07x (the line walk) and a headwords-only fuzzy
// scan with the byte filter 1.10x. Only the line cursor and the scan include
// this, not the headers most of the tree sees.
#ifndef ZEK_CORE_TEXT_LINE_KERNELS_H_
#define ZEK_CORE_TEXT_LINE_KERNELS_H_

#include <cstddef>
#include <cstring>

#include "core/text/kernel.h"

#if defined(ZEK_KERNEL_SSE2)
#include <emmintrin.h>
#endif

namespace zek {

// The first byte in [p, end) that is a line feed, a carriage return or a zero
// byte, or end when there is none.
inline const char* FindBreakOrZero(const char* p, const char* end) {
#if defined(ZEK_KERNEL_SSE2)
  // 16 bytes a step: 1.4-1.7x over the scalar loop in a walk of a file's
  // lines (BM_KernelLineWalk, bench/kernel_bench.cpp).
  if (ActiveKernel() >= Kernel::kSse2) {
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    for (; end - p >= 16; p += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)),
                                 _mm_cmpeq_epi8(v, zero));
      int mask = _mm_movemask_epi8(hit);
      if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
  }
#endif
  while (p < end && *p != '\n' && *p != '\r' && *p != '\0') ++p;
  return p;
}

// Up to kMaxBytes byte values looked for together (HoldsAnyByte), kept both
// as a table and each repeated over a 16-byte row, the form a vector compare
// loads, so a set made once serves many calls.
struct ByteSet {
  static constexpr int kMaxBytes = 8;

  ByteSet() = default;
  // REQUIRES: 0 <= n <= kMaxBytes.
  ByteSet(const unsigned char* bytes, int n) : count(n) {
    for (int k = 0; k < n; ++k) {
      table[bytes[k]] = true;
      std::memset(rows[k], bytes[k], sizeof rows[k]);
    }
  }

  int count = 0;
  bool table[256] = {};
  alignas(16) unsigned char rows[kMaxBytes][16] = {};
};

// Whether hay[0..len) holds a byte of `set`.
inline bool HoldsAnyByte(const char* hay, std::size_t len, const ByteSet& set) {
  const char* p = hay;
  const char* end = hay + len;
#if defined(ZEK_KERNEL_SSE2)
  // 16 bytes a step: 1.25-1.9x over the table walk across a file's headwords
  // (BM_KernelHoldsAnyByte, bench/kernel_bench.cpp); 1.04x over a whole
  // headwords-only fuzzy scan with the byte filter.
  if (ActiveKernel() >= Kernel::kSse2) {
    for (; end - p >= 16; p += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i any = _mm_setzero_si128();
      for (int k = 0; k < set.count; ++k) {
        any = _mm_or_si128(
            any, _mm_cmpeq_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(set.rows[k]))));
      }
      if (_mm_movemask_epi8(any) != 0) return true;
    }
  }
#endif
  for (; p < end; ++p) {
    if (set.table[static_cast<unsigned char>(*p)]) return true;
  }
  return false;
}

}  // namespace zek

#endif  // ZEK_CORE_TEXT_LINE_KERNELS_H_
