/*
 * Checks the arithmetic behind the list's columns, the row limit and shortened paths by passing
 * plain numbers, with no window involved. Most tests walk a table of cases and print the input
 * when one fails, so a new edge case is one more row.
 */
#include "frontend/ui_arithmetic.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace zek {
namespace {

TEST(ColumnWidthTest, FourHundredPixels) {
  EXPECT_EQ(WordColumnWidth(400), 220);
  EXPECT_EQ(FileColumnWidth(400), 160);
  EXPECT_EQ(WordColumnWidth(0), 0);
}

// The cut comes before the parsing: nine spaces use up the nine bytes, so the 1 after them is
// never read. A minus wraps modulo 2 to the 32nd: "-999999999" is cut to -99999999, which gives
// 4294967296 - 99999999 = 4194967297.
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

TEST(ListColumnWidthsTest, TemplateColumnsUpToItsWidthThenTheFileColumnGrows) {
  struct Case {
    std::int32_t w, template_w, reserve;
    ListColumns columns;
  } cases[] = {
      // 400 × 1000 ÷ 1818 = 220, 400 × 1000 ÷ 2500 = 160.
      {400, 400, 17, {220, 160}},
      {300, 400, 17, {165, 120}},  // narrower: the template's rule for w
      {401, 400, 17, {220, 164}},  // the rest, 401 - 220 - 17
      {1000, 400, 17, {220, 763}},
      {1000, 400, 0, {220, 780}},
      {380, 300, 200, {165, 120}},  // a rest below the template's: the template's
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListColumnWidths(c.w, c.template_w, c.reserve), c.columns) << c.w << " " << c.reserve;
  }
}

TEST(PathCutStartTest, KeepsTheLongestEndThatFitsAfterTheEllipsis) {
  // Characters of widths 10, 20, 10, 10, 30: tails 80, 70, 50, 40, 30.
  const std::vector<std::int32_t> widths{10, 20, 10, 10, 30};
  // Sums the widths from an index to the end; at widths.size() the sum is 0, so only the ellipsis
  // remains.
  auto tail = [&](std::size_t from) {
    std::int32_t sum = 0;
    for (std::size_t i = from; i < widths.size(); ++i) sum += widths[i];
    return sum;
  };
  struct Case {
    std::int32_t room;
    std::size_t start;
  } cases[] = {
      {80, 0}, {200, 0},  // fits whole
      {79, 2},            // 12 + 70 > 79; 12 + 50 fits
      {62, 2}, {61, 3},  {52, 3},
      {42, 4}, {41, 5},  // not even the last character: the ellipsis alone
      {0, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathCutStart(widths.size(), c.room, 12, tail), c.start) << c.room;
  }
  // With no characters the start is 0 even though the ellipsis is wider than the room.
  EXPECT_EQ(PathCutStart(0, 0, 12, tail), 0u);
}

}  // namespace
}  // namespace zek
