// Fast byte searches over raw buffers, the building blocks of the scan.
// Pure functions; any thread.
#ifndef ZEK_CORE_TEXT_BYTES_H_
#define ZEK_CORE_TEXT_BYTES_H_

#include <cstddef>

namespace zek {

// The first occurrence of needle[0..n) in hay[0..len), or nullptr.
// REQUIRES: n >= 1.
const char* FindBytes(const char* hay, std::size_t len, const char* needle, std::size_t n);

// The first byte in [p, end) that is a line feed, a carriage return or a zero
// byte, or end when there is none.
const char* FindBreakOrZero(const char* p, const char* end);

// The last line feed or carriage return in [begin, end), or nullptr.
const char* FindLastBreak(const char* begin, const char* end);

}  // namespace zek

#endif  // ZEK_CORE_TEXT_BYTES_H_
