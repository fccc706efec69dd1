// The width table against ICU, which it was made from.
#include "platform/char_columns_table.h"

#include <gtest/gtest.h>

#include "platform/char_columns.h"
#include "platform/posix/icu_text.h"

namespace zek {
namespace {

// The loop includes the surrogates, which are code points without being characters. ASSERT stops
// at the first difference instead of reporting up to 1114112 of them.
TEST(CharColumnsTable, AgreesWithIcuForEveryCodePoint) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    ASSERT_EQ(CharColumns(c), IcuCharColumns(c))
        << std::hex << static_cast<unsigned>(c)
        << ": remake platform/char_columns_table.inc with tools/make_char_columns_table";
  }
}

// Ranges that touch pass, but sharing even one code point fails.
TEST(CharColumnsTable, RangesAreSortedAndApart) {
  for (std::size_t i = 1; i < std::size(kCharColumnsRanges); ++i) {
    EXPECT_GT(kCharColumnsRanges[i].first, kCharColumnsRanges[i - 1].last) << i;
  }
}

}  // namespace
}  // namespace zek
