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
