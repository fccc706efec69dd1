/*
 * Pins the pixel widths of two list columns and the conversion between row-limit text and an
 * unsigned 32-bit number, where only the first nine bytes of the text count.
 */
#include "frontend/ui_arithmetic.h"

#include <gtest/gtest.h>

#include <climits>

namespace zek {
namespace {

TEST(ColumnWidthTest, FourHundredPixels) {
  EXPECT_EQ(WordColumnWidth(400), 220);
  EXPECT_EQ(FileColumnWidth(400), 160);
  EXPECT_EQ(WordColumnWidth(0), 0);
}

// Nine blanks use up the whole allowance, so the 1 after them is never reached. The text
// -999999999 loses its last digit, and -99999999 wraps to 4294967296 - 99999999 = 4194967297.
TEST(RowLimitTest, ParsesTheFirstNineBytes) {
  struct Case {
    const char* text;
    std::uint32_t value;
  } cases[] = {
      {"", 0},
      {"0", 0},
      {"25", 25},
      {"abc", 0},
      {"12x", 12},
      {" 7", 7},
      {"\t\n\v\f\r 8", 8},
      {"-1", 4294967295u},
      {"+5", 5},
      {"--5", 0},
      {"- 5", 0},
      {"4294967295", 429496729},
      {"999999999", 999999999},
      {"         1", 0},
      {"-999999999", 4194967297u},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRowLimit(c.text), c.value) << c.text;
  EXPECT_EQ(FormatRowLimit(0), "0");
  EXPECT_EQ(FormatRowLimit(4294967295u), "4294967295");
}

}  // namespace
}  // namespace zek
