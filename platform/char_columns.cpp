/*
 * Finds the width by binary search in the built-in range table.
 */
#include "platform/char_columns.h"

#include "platform/char_columns_table.h"

namespace zek {

std::size_t CharColumns(char32_t c) { return CharColumnsFromTable(c); }

}  // namespace zek
