#include "core/text/bytes.h"

#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GLIBC__)
#include <string.h>  // memmem, memrchr
#endif

namespace zek {

const char* FindBytes(const char* hay, std::size_t len, const char* needle, std::size_t n) {
#if defined(__GLIBC__)
  return static_cast<const char*>(memmem(hay, len, needle, n));
#else
  std::size_t pos = std::string_view(hay, len).find(std::string_view(needle, n));
  return pos == std::string_view::npos ? nullptr : hay + pos;
#endif
}

const char* FindBreakOrZero(const char* p, const char* end) {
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

const char* FindLastBreak(const char* begin, const char* end) {
  if (end <= begin) return nullptr;
#if defined(__GLIBC__)
  std::size_t len = static_cast<std::size_t>(end - begin);
  const char* lf = static_cast<const char*>(memrchr(begin, '\n', len));
  // A carriage return can only be the last break if it lies after the last
  // line feed, so only that stretch is searched for one.
  const char* from = lf != nullptr ? lf + 1 : begin;
  const char* cr = static_cast<const char*>(memrchr(from, '\r', static_cast<std::size_t>(end - from)));
  return cr != nullptr ? cr : lf;
#else
  for (const char* p = end; p > begin;) {
    --p;
    if (*p == '\n' || *p == '\r') return p;
  }
  return nullptr;
#endif
}

}  // namespace zek
