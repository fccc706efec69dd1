// Rules of the result list that do not depend on a toolkit: the text a row
// is compared and opened by, and the per-column sort direction.
// Used by the result store, so by every window program. Pure functions; any
// thread.
#ifndef ZEK_FRONTEND_RESULT_ROWS_H_
#define ZEK_FRONTEND_RESULT_ROWS_H_

#include <cstdint>
#include <string_view>

namespace zek {

// Texts read back from the list (for sorting and for a viewer's caption)
// hold at most this many bytes: the 64-byte buffer less its terminator.
inline constexpr std::size_t kListTextBytes = 63;

// The first 63 bytes of a headword, cut where a code page 932 character
// begins, so no lead byte is left without its trail byte.
std::string_view ListTextCp932(std::string_view headword);
// The first 63 bytes of a path, cut where a UTF-8 character begins.
std::string_view ListTextUtf8(std::string_view path);

// SortDir of one column: 0 not clicked since the search started, 1 its last
// click sorted ascending, 2 descending.
enum SortDirection : std::int32_t { kUnsorted = 0, kAscending = 1, kDescending = 2 };

// The direction after a click on the column: ascending unless it was
// ascending.
std::int32_t NextSortDir(std::int32_t sort_dir);

// CompareResultRows' last step: the text comparison (negative, 0, positive)
// turned for the column's direction (ascending only when SortDir is 1).
std::int32_t OrderForSortDir(std::int32_t comparison, std::int32_t sort_dir);

}  // namespace zek

#endif  // ZEK_FRONTEND_RESULT_ROWS_H_
