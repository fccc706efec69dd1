// The character widths of platform/char_columns.h from a table made from
// ICU's character data (char_columns_table.inc): Windows has no East Asian
// width property to ask, and zek-search on Linux starts without loading
// ICU. Plain C++ so the Linux build can hold the table against ICU for
// every code point. Pure; any thread.
#ifndef ZEK_PLATFORM_CHAR_COLUMNS_TABLE_H_
#define ZEK_PLATFORM_CHAR_COLUMNS_TABLE_H_

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace zek {

struct CharColumnsRange {
  char32_t first;
  char32_t last;
  unsigned char columns;
};

inline constexpr CharColumnsRange kCharColumnsRanges[] = {
#include "platform/char_columns_table.inc"
};

inline std::size_t CharColumnsFromTable(char32_t c) {
  const CharColumnsRange* end = std::end(kCharColumnsRanges);
  const CharColumnsRange* it = std::upper_bound(
      std::begin(kCharColumnsRanges), end, c,
      [](char32_t value, const CharColumnsRange& range) { return value < range.first; });
  if (it == std::begin(kCharColumnsRanges)) return 1;
  --it;
  return c <= it->last ? it->columns : 1;
}

}  // namespace zek

#endif  // ZEK_PLATFORM_CHAR_COLUMNS_TABLE_H_
