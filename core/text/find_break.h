// FindBreakOrZero, the line walk's one kernel. Inline, so with its vector
// compares in a header: the scan calls it once per line, and a call out of
// line cost 1.07x over a whole scan that walks body text. Only the line
// cursor includes it, not the headers most of the tree sees.
#ifndef ZEK_CORE_TEXT_FIND_BREAK_H_
#define ZEK_CORE_TEXT_FIND_BREAK_H_

#include "core/text/kernel.h"

#if defined(ZEK_KERNEL_SSE2)
#include <emmintrin.h>
#endif

namespace zek {

// The first byte in [p, end) that is a line feed, a carriage return or a zero
// byte, or end when there is none.
inline const char* FindBreakOrZero(const char* p, const char* end) {
#if defined(ZEK_KERNEL_SSE2)
  // 16 bytes a step: GAIN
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

}  // namespace zek

#endif  // ZEK_CORE_TEXT_FIND_BREAK_H_
