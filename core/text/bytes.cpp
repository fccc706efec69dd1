#include "core/text/bytes.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "core/text/byte_ranks.h"
#include "core/text/kernel.h"

#if defined(ZEK_KERNEL_SSE2)
#include <emmintrin.h>
#endif
#if defined(ZEK_KERNEL_AVX2)
#include <immintrin.h>
#endif
#if defined(__GLIBC__)
#include <string.h>  // memrchr
#endif

namespace zek {

namespace {

// FindBytes' probe loops: from place `i` on while a whole step fits, the
// first place with both probe bytes (needle[a], needle[b]) and the whole
// needle, or nullptr; `i` ends where the loop stopped, for the next one.
// The vector loops step while the farthest probe of a step's last place is
// inside the text; the scalar loop finishes to the last place.

#if defined(ZEK_KERNEL_AVX2)
// 64 places a step in 32-byte vectors: 1.2-2.5x over the 16-byte loops
// (BM_KernelFindBytes, bench/kernel_bench.cpp, the three terms).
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
#endif

#if defined(ZEK_KERNEL_SSE2)
// 64 places a step in 16-byte vectors, then 16 a step: some 10x over the
// scalar loop (BM_KernelFindBytes).
const char* FindProbesSse2(const char* hay, std::size_t len, const char* needle, std::size_t n,
                           std::size_t a, std::size_t b, std::size_t& i) {
  const std::size_t last_start = len - n;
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
  return nullptr;
}
#endif

const char* FindProbesScalar(const char* hay, std::size_t len, const char* needle, std::size_t n,
                             std::size_t a, std::size_t b, std::size_t i) {
  for (const std::size_t last_start = len - n; i <= last_start; ++i) {
    if (hay[i + a] == needle[a] && hay[i + b] == needle[b] &&
        std::memcmp(hay + i, needle, n) == 0) {
      return hay + i;
    }
  }
  return nullptr;
}

}  // namespace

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
  std::size_t i = 0;
  [[maybe_unused]] const Kernel kernel = ActiveKernel();
#if defined(ZEK_KERNEL_AVX2)
  if (kernel >= Kernel::kAvx2) {
    if (const char* found = FindProbesAvx2(hay, len, needle, n, a, b, i)) return found;
  }
#endif
#if defined(ZEK_KERNEL_SSE2)
  if (kernel >= Kernel::kSse2) {
    if (const char* found = FindProbesSse2(hay, len, needle, n, a, b, i)) return found;
  }
#endif
  return FindProbesScalar(hay, len, needle, n, a, b, i);
}

bool NeedleSet::AddByte(unsigned char b) {
  for (int k = 0; k < byte_count; ++k) {
    if (bytes[k] == b) return true;
  }
  if (byte_count == kMaxBytes) return false;
  bytes[byte_count++] = b;
  return true;
}

bool NeedleSet::AddPair(unsigned char first, unsigned char second) {
  int at = pair_count;
  for (int k = 0; k < pair_count; ++k) {
    if (pair_first[k] == first && pair_second[k] == second) return true;
    if (pair_first[k] > first && at == pair_count) at = k;
  }
  if (pair_count == kMaxPairs) return false;
  for (int k = pair_count; k > at; --k) {
    pair_first[k] = pair_first[k - 1];
    pair_second[k] = pair_second[k - 1];
  }
  pair_first[at] = first;
  pair_second[at] = second;
  ++pair_count;
  return true;
}

namespace {

// The pairs of a NeedleSet by first byte: group g holds the pairs
// [end[g - 1], end[g]) (from 0 for the first), all with first byte first[g].
struct PairGroups {
  explicit PairGroups(const NeedleSet& set) {
    for (int k = 0; k < set.pair_count; ++k) {
      if (count == 0 || first[count - 1] != set.pair_first[k]) first[count++] = set.pair_first[k];
      end[count - 1] = k + 1;
    }
  }
  int count = 0;
  unsigned char first[NeedleSet::kMaxPairs] = {};
  int end[NeedleSet::kMaxPairs] = {};
};

// FindAnyOf's loops: from place `i` on, the first place where a needle of
// `set` begins and fits, or nullptr; `i` ends where the loop stopped. The
// vector loops step while the byte after a whole vector is there; every
// place a vector marks holds a needle, so the first one is the answer.

#if defined(ZEK_KERNEL_AVX2)
// 32 places a step: 1.7-3.4x over the 16-byte loop (BM_KernelFindAnyOf).
__attribute__((target("avx2"))) const char* FindAnyOfAvx2(const char* hay, std::size_t len,
                                                          const NeedleSet& set,
                                                          const PairGroups& groups,
                                                          std::size_t& i) {
  __m256i bytes[NeedleSet::kMaxBytes];
  __m256i firsts[NeedleSet::kMaxPairs];
  __m256i seconds[NeedleSet::kMaxPairs];
  for (int k = 0; k < set.byte_count; ++k) bytes[k] = _mm256_set1_epi8(set.bytes[k]);
  for (int g = 0; g < groups.count; ++g) firsts[g] = _mm256_set1_epi8(groups.first[g]);
  for (int k = 0; k < set.pair_count; ++k) seconds[k] = _mm256_set1_epi8(set.pair_second[k]);
  for (; i + 33 <= len; i += 32) {
    const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + i));
    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + i + 1));
    __m256i hit = _mm256_setzero_si256();
    for (int k = 0; k < set.byte_count; ++k) {
      hit = _mm256_or_si256(hit, _mm256_cmpeq_epi8(v0, bytes[k]));
    }
    for (int g = 0, k = 0; g < groups.count; ++g) {
      __m256i second = _mm256_setzero_si256();
      for (; k < groups.end[g]; ++k) {
        second = _mm256_or_si256(second, _mm256_cmpeq_epi8(v1, seconds[k]));
      }
      hit = _mm256_or_si256(hit, _mm256_and_si256(_mm256_cmpeq_epi8(v0, firsts[g]), second));
    }
    if (!_mm256_testz_si256(hit, hit)) {
      return hay + i + __builtin_ctz(static_cast<std::uint32_t>(_mm256_movemask_epi8(hit)));
    }
  }
  return nullptr;
}
#endif

#if defined(ZEK_KERNEL_SSE2)
// 16 places a step: 8-13x over the scalar loop (BM_KernelFindAnyOf).
const char* FindAnyOfSse2(const char* hay, std::size_t len, const NeedleSet& set,
                          const PairGroups& groups, std::size_t& i) {
  __m128i bytes[NeedleSet::kMaxBytes];
  __m128i firsts[NeedleSet::kMaxPairs];
  __m128i seconds[NeedleSet::kMaxPairs];
  for (int k = 0; k < set.byte_count; ++k) {
    bytes[k] = _mm_set1_epi8(static_cast<char>(set.bytes[k]));
  }
  for (int g = 0; g < groups.count; ++g) {
    firsts[g] = _mm_set1_epi8(static_cast<char>(groups.first[g]));
  }
  for (int k = 0; k < set.pair_count; ++k) {
    seconds[k] = _mm_set1_epi8(static_cast<char>(set.pair_second[k]));
  }
  for (; i + 17 <= len; i += 16) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + 1));
    __m128i hit = _mm_setzero_si128();
    for (int k = 0; k < set.byte_count; ++k) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v0, bytes[k]));
    for (int g = 0, k = 0; g < groups.count; ++g) {
      __m128i second = _mm_setzero_si128();
      for (; k < groups.end[g]; ++k) second = _mm_or_si128(second, _mm_cmpeq_epi8(v1, seconds[k]));
      hit = _mm_or_si128(hit, _mm_and_si128(_mm_cmpeq_epi8(v0, firsts[g]), second));
    }
    const int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return hay + i + __builtin_ctz(static_cast<unsigned>(mask));
  }
  return nullptr;
}
#endif

const char* FindAnyOfScalar(const char* hay, std::size_t len, const NeedleSet& set, std::size_t i) {
  for (; i < len; ++i) {
    const unsigned char b = static_cast<unsigned char>(hay[i]);
    for (int k = 0; k < set.byte_count; ++k) {
      if (set.bytes[k] == b) return hay + i;
    }
    if (i + 1 == len) break;
    const unsigned char next = static_cast<unsigned char>(hay[i + 1]);
    for (int k = 0; k < set.pair_count; ++k) {
      if (set.pair_first[k] == b && set.pair_second[k] == next) return hay + i;
    }
  }
  return nullptr;
}

}  // namespace

const char* FindAnyOf(const char* hay, std::size_t len, const NeedleSet& set) {
  if (set.byte_count == 0 && set.pair_count == 0) return nullptr;
  [[maybe_unused]] const PairGroups groups(set);
  std::size_t i = 0;
  [[maybe_unused]] const Kernel kernel = ActiveKernel();
#if defined(ZEK_KERNEL_AVX2)
  if (kernel >= Kernel::kAvx2) {
    if (const char* found = FindAnyOfAvx2(hay, len, set, groups, i)) return found;
  }
#endif
#if defined(ZEK_KERNEL_SSE2)
  if (kernel >= Kernel::kSse2) {
    if (const char* found = FindAnyOfSse2(hay, len, set, groups, i)) return found;
  }
#endif
  return FindAnyOfScalar(hay, len, set, i);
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
