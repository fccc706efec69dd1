#include "frontend/result_rows.h"

#include "core/text/sjis.h"

namespace zek {

std::string_view ListTextCp932(std::string_view headword) {
  return CutAtCharacter(headword, kListTextBytes);
}

std::string_view ListTextUtf8(std::string_view path) {
  if (path.size() <= kListTextBytes) return path;
  std::size_t n = kListTextBytes;
  // Back over the continuation bytes (at most three) of the character that
  // the cut would split. Bytes that are not UTF-8 are cut where they stand.
  std::size_t start = n;
  while (start > n - 3 && (static_cast<unsigned char>(path[start]) & 0xC0) == 0x80) --start;
  if ((static_cast<unsigned char>(path[start]) & 0xC0) == 0x80) return path.substr(0, n);
  return path.substr(0, start);
}

std::int32_t NextSortDir(std::int32_t sort_dir) {
  return sort_dir == kAscending ? kDescending : kAscending;
}

std::int32_t OrderForSortDir(std::int32_t comparison, std::int32_t sort_dir) {
  std::int32_t sign = comparison < 0 ? -1 : (comparison > 0 ? 1 : 0);
  return sort_dir == kAscending ? sign : -sign;
}

}  // namespace zek
