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

namespace {

// How common a byte is in code page 932 dictionary text, roughly: the lead
// bytes of kana and symbols and the space are everywhere, lower-case letters
// and digits often, the rest (kanji lead and trail bytes) less so.
int Commonness(unsigned char b) {
  if ((b >= 0x81 && b <= 0x83) || b == ' ') return 3;
  if ((b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) return 2;
  return 1;
}

}  // namespace

const char* FindBytes(const char* hay, std::size_t len, const char* needle, std::size_t n) {
  if (n > len) return nullptr;
  if (n == 1) return static_cast<const char*>(std::memchr(hay, needle[0], len));
  // Two probe bytes filter sixteen places at a time: the last byte of the
  // needle and the least common of the others; only places where both fit
  // are compared in full.
  const std::size_t b = n - 1;
  std::size_t a = 0;
  for (std::size_t i = 1; i < b; ++i) {
    if (Commonness(static_cast<unsigned char>(needle[i])) <=
        Commonness(static_cast<unsigned char>(needle[a]))) {
      a = i;
    }
  }
  const std::size_t last_start = len - n;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i pa = _mm_set1_epi8(needle[a]);
  const __m128i pb = _mm_set1_epi8(needle[b]);
  while (i + b + 16 <= len) {
    __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + a));
    __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + b));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(va, pa), _mm_cmpeq_epi8(vb, pb))));
    while (mask != 0) {
      std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
      if (std::memcmp(hay + at, needle, n) == 0) return hay + at;
      mask &= mask - 1;
    }
    i += 16;
  }
#endif
  for (; i <= last_start; ++i) {
    if (hay[i + b] == needle[b] && hay[i + a] == needle[a] && std::memcmp(hay + i, needle, n) == 0) {
      return hay + i;
    }
  }
  return nullptr;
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
