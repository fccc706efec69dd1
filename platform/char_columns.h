// The columns a terminal gives one character, for zek-search's progress line
// (cut to the terminal's width) and anything else that lines text up on a
// character grid. One implementation for every platform, from a table made
// from ICU's character properties (char_columns_table.h). Any thread.
#ifndef ZEK_PLATFORM_CHAR_COLUMNS_H_
#define ZEK_PLATFORM_CHAR_COLUMNS_H_

#include <cstddef>

namespace zek {

// 2 for East Asian wide and full-width characters, 0 for combining marks
// (nonspacing and enclosing) and format characters, 1 for any other.
[[nodiscard]] std::size_t CharColumns(char32_t c);

}  // namespace zek

#endif  // ZEK_PLATFORM_CHAR_COLUMNS_H_
