#include "core/text/bytes.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "core/text/byte_ranks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZEK_FIND_BYTES_AVX2 1
#endif
#if defined(__GLIBC__)
#include <string.h>  // memmem, memrchr
#endif

namespace zek {

#if defined(ZEK_FIND_BYTES_AVX2)
namespace {

// The processor runs AVX2 code (taken once, before main).
const bool kHaveAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();

// FindBytes' probe loop with 32-byte vectors, 64 places a step, from place
// `i` on while a whole step fits; `i` ends where it stopped. The needle's
// first place at or after the start with both probes and the whole needle,
// or nullptr. On a warm cache the scan of one large file spent a quarter of
// its processor time in the 16-byte loop.
__attribute__((target("avx2"))) const char* FindProbesAvx2(const char* hay, std::size_t len,
                                                           const char* needle, std::size_t n,
                                                           std::size_t a, std::size_t b,
                                                           std::size_t& i) {
  const std::size_t reach = a > b ? a : b;
  const std::size_t last_start = len - n;
  const __m256i pa = _mm256_set1_epi8(needle[a]);
  const __m256i pb = _mm256_set1_epi8(needle[b]);
  for (; i + reach + 64 <= len; i += 64) {
    const char* p = hay + i;
    const __m256i m0 = _mm256_and_si256(
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + a)), pa),
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + b)), pb));
    const __m256i m1 = _mm256_and_si256(
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 + a)), pa),
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 + b)), pb));
    const __m256i any = _mm256_or_si256(m0, m1);
    if (_mm256_testz_si256(any, any)) continue;
    std::uint64_t mask =
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(m0))) |
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(m1))) << 32;
    while (mask != 0) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctzll(mask));
      if (at <= last_start && std::memcmp(hay + at, needle, n) == 0) return hay + at;
      mask &= mask - 1;
    }
  }
  return nullptr;
}

}  // namespace
#endif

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
#if defined(ZEK_FIND_BYTES_AVX2)
  if (kHaveAvx2) {
    if (const char* found = FindProbesAvx2(hay, len, needle, n, a, b, i)) return found;
  }
#endif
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
