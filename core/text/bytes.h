// Fast byte searches over raw buffers, the building blocks of the scan.
// Pure functions; any thread. FindBytes and FindAnyOf run the variant that
// kernel.h chooses; the kernels the scan calls once per line are inline in
// line_kernels.h.
#ifndef ZEK_CORE_TEXT_BYTES_H_
#define ZEK_CORE_TEXT_BYTES_H_

#include <cstddef>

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

// The last line feed or carriage return in [begin, end), or nullptr.
const char* FindLastBreak(const char* begin, const char* end);

}  // namespace zek

#endif  // ZEK_CORE_TEXT_BYTES_H_
