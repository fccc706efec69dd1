// Code page 932 and character widths as ICU has them: what the programs'
// own tables (cp932_tables.h, char_columns_table.h) are made from and are
// held against in the tests, so that zek-search can start without loading
// ICU. Used by the table makers and the tests only. Any thread.
#ifndef ZEK_PLATFORM_POSIX_ICU_TEXT_H_
#define ZEK_PLATFORM_POSIX_ICU_TEXT_H_

#include <cstddef>
#include <string_view>

namespace zek {

// Cp932ToUtf16 (cp932_utf16.h) through ICU's windows-31j converter.
// REQUIRES: `out` has room for cp932.size() + 1 units.
std::size_t IcuCp932ToUtf16(std::string_view cp932, char16_t* out);

// The code page 932 bytes of one character, as Utf8ToCp932 writes it when
// it is not one of the input methods' variants: 1 or 2 bytes written to
// `bytes`; 0 when code page 932 has no form for it.
int IcuEncodeCp932(char32_t c, char bytes[2]);

// CharColumns (char_columns.h) from ICU's character properties.
std::size_t IcuCharColumns(char32_t c);

}  // namespace zek

#endif  // ZEK_PLATFORM_POSIX_ICU_TEXT_H_
