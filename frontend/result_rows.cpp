/*
 * Cuts list texts to kListTextBytes at character boundaries and turns comparisons to a column's
 * sort direction.
 */
#include "frontend/result_rows.h"

#include "core/text/sjis.h"
#include "core/text/utf8.h"

namespace zek {

std::string_view ListTextCp932(std::string_view headword) {
  return CutAtCharacter(headword, kListTextBytes);
}

std::string_view ListTextUtf8(std::string_view path) { return CutUtf8(path, kListTextBytes); }

std::int32_t NextSortDir(std::int32_t sort_dir) {
  return sort_dir == kAscending ? kDescending : kAscending;
}

std::int32_t OrderForSortDir(std::int32_t comparison, std::int32_t sort_dir) {
  // Reduced to -1, 0 or 1 first, since negating the smallest 32-bit value would overflow.
  std::int32_t sign = comparison < 0 ? -1 : (comparison > 0 ? 1 : 0);
  return sort_dir == kAscending ? sign : -sign;
}

}  // namespace zek
