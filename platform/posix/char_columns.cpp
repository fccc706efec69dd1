/*
 * Derives the width from ICU's properties. The category is tested first because a mark can also be
 * wide: U+3099 is East Asian wide yet takes 0 columns.
 */
#include "platform/char_columns.h"

#include <unicode/uchar.h>

namespace zek {

std::size_t CharColumns(char32_t c) {
  UChar32 u = static_cast<UChar32>(c);
  int category = u_charType(u);
  if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_FORMAT_CHAR) {
    return 0;
  }
  int width = u_getIntPropertyValue(u, UCHAR_EAST_ASIAN_WIDTH);
  return (width == U_EA_WIDE || width == U_EA_FULLWIDTH) ? 2 : 1;
}

}  // namespace zek
