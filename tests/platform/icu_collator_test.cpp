#include "platform/posix/icu_collator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp932.h"

namespace zek {
namespace {

TEST(FoldWidthTest, FoldsWidthOnly) {
  EXPECT_EQ(FoldWidth("ＡＢＣ１２３　"), "ABC123 ");
  EXPECT_EQ(FoldWidth("ｶﾞｷﾞｸﾟｱ"), "ガギク゚ア");
  EXPECT_EQ(FoldWidth("ﾊﾟ"), "パ");
  EXPECT_EQ(FoldWidth("あア亜Ａa"), "あア亜Aa");
  EXPECT_EQ(FoldWidth("￥￠"), "¥¢");
}

TEST(IcuCollatorTest, EqualOnlyWhereWidthDiffers) {
  IcuCollator c;
  const auto name = Collator::Text::kOsName;
  EXPECT_EQ(c.Compare("ＡＢＣ", "ABC", name), 0);
  EXPECT_EQ(c.Compare("ｶﾞ", "ガ", name), 0);
  EXPECT_NE(c.Compare("abc", "ABC", name), 0);
  EXPECT_NE(c.Compare("あ", "ア", name), 0);
  EXPECT_LT(c.Compare("か", "が", name), 0);
  EXPECT_LT(c.Compare("a", "b", name), 0);
  // Sort keys order as the comparison does, and dictionary text (code page
  // 932) orders as the same words spelled in UTF-8.
  const std::vector<std::string> words = {"b", "a", "A", "あ", "ア", "亜", "ガ", "か", "1", "ｶﾞ"};
  auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
  for (const std::string& x : words) {
    for (const std::string& y : words) {
      int cmp = sign(c.Compare(x, y, name));
      std::string kx = c.SortKey(x, name);
      std::string ky = c.SortKey(y, name);
      EXPECT_EQ(kx < ky ? -1 : (ky < kx ? 1 : 0), cmp) << x << " " << y;
      std::string sx = Utf8ToCp932(x).bytes;
      std::string sy = Utf8ToCp932(y).bytes;
      EXPECT_EQ(sign(c.Compare(sx, sy, Collator::Text::kDictionary)), cmp) << x << " " << y;
      EXPECT_EQ(c.SortKey(sx, Collator::Text::kDictionary), kx) << x;
    }
  }
}

}  // namespace
}  // namespace zek
