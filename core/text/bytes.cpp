#include "core/text/bytes.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "core/text/byte_ranks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GLIBC__)
#include <string.h>  // memmem, memrchr
#endif

namespace zek {

const char* FindBytes(const char* hay, std::size_t len, const char* needle, std::size_t n) {
  if (n > len) return nullptr;
  if (n == 1) return static_cast<const char*>(std::memchr(hay, needle[0], len));
  // Two probe bytes of the needle, the two rarest in dictionary text, filter
  // the places; only where both fit is the whole needle compared.
  std::size_t a = 0, b = 1;
  auto rarer = [&](std::size_t x, std::size_t y) {
    return kByteRank[static_cast<unsigned char>(needle[x])] >
           kByteRank[static_cast<unsigned char>(needle[y])];
  };
  if (rarer(b, a)) std::swap(a, b);
  for (std::size_t i = 2; i < n; ++i) {
    if (rarer(i, a)) {
      b = a;
      a = i;
    } else if (rarer(i, b)) {
      b = i;
    }
  }
  const std::size_t last_start = len - n;
  std::size_t i = 0;
#if defined(__SSE2__)
  const std::size_t reach = a > b ? a : b;  // the farthest probe from a place
  const __m128i pa = _mm_set1_epi8(needle[a]);
  const __m128i pb = _mm_set1_epi8(needle[b]);
  auto probe = [&](const char* p) {
    return _mm_and_si128(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + a)), pa),
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + b)), pb));
  };
  auto check = [&](std::size_t base, std::uint64_t mask) -> const char* {
    while (mask != 0) {
      std::size_t at = base + static_cast<std::size_t>(__builtin_ctzll(mask));
      if (at <= last_start && std::memcmp(hay + at, needle, n) == 0) return hay + at;
      mask &= mask - 1;
    }
    return nullptr;
  };
  // Four vectors a step, tested together: candidates are rare, so one test
  // per 64 places keeps the loop at memory speed.
  while (i + reach + 64 <= len) {
    const char* p = hay + i;
    __m128i m0 = probe(p), m1 = probe(p + 16), m2 = probe(p + 32), m3 = probe(p + 48);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(m0, m1), _mm_or_si128(m2, m3))) != 0) {
      std::uint64_t mask =
          static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m0))) |
          static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m1))) << 16 |
          static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m2))) << 32 |
          static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m3))) << 48;
      if (const char* found = check(i, mask)) return found;
    }
    i += 64;
  }
  while (i + reach + 16 <= len) {
    if (const char* found = check(i, static_cast<unsigned>(_mm_movemask_epi8(probe(hay + i))))) {
      return found;
    }
    i += 16;
  }
#endif
  for (; i <= last_start; ++i) {
    if (hay[i + a] == needle[a] && hay[i + b] == needle[b] &&
        std::memcmp(hay + i, needle, n) == 0) {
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
  const char* cr =
      static_cast<const char*>(memrchr(from, '\r', static_cast<std::size_t>(end - from)));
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
