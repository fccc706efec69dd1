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

// Dictionary text goes to the collator straight from code page 932; it must
// order exactly as its UTF-8 spelling (Cp932ToUtf8) does, whatever bytes it
// holds: controls ICU's table swaps, undecodable bytes, width forms, and
// texts and keys longer than the collator keeps on its stack.
TEST(IcuCollatorTest, Cp932KeysAreThoseOfTheUtf8Spelling) {
  IcuCollator c;
  std::string long_kana;
  for (int i = 0; i < 200; ++i) long_kana += i % 2 ? "\x82\xA0" : "\xB6\xDE";  // あ, ｶﾞ
  std::string long_kanji;
  for (int i = 0; i < 300; ++i) long_kanji += "\x8E\xAB";  // 辞
  const std::string texts[] = {
      "",
      "abc",
      std::string("\x1A\x1C\x7F\x00\x09", 5),
      "\x80\xA0\xFD\xFE\xFF",
      "a\x81",
      "\x81 x",
      "\x85\x40z",
      "\x82\xA0\xFF\x82\xA2",
      "\xB6\xDE\xB7\xDE",                             // ｶﾞｷﾞ
      "\x82\x60\x82\x61\x81\x40",                     // ＡＢ and the ideographic space
      "\x8E\xAB\x8F\x91 (\x82\xB6\x82\xB5\x82\xE5)",  // 辞書 (じしょ)
      "\x81\x5B\x81\x60\xF0\x40",                     // ー～ and a user-defined character
      long_kana,
      long_kanji,
  };
  for (const std::string& text : texts) {
    std::string utf8 = Cp932ToUtf8(text);
    EXPECT_EQ(c.SortKey(text, Collator::Text::kDictionary),
              c.SortKey(utf8, Collator::Text::kOsName))
        << utf8;
    for (const std::string& other : texts) {
      int by_cp932 = c.Compare(text, other, Collator::Text::kDictionary);
      int by_utf8 = c.Compare(utf8, Cp932ToUtf8(other), Collator::Text::kOsName);
      EXPECT_EQ(by_cp932 < 0 ? -1 : (by_cp932 > 0), by_utf8 < 0 ? -1 : (by_utf8 > 0)) << utf8;
    }
  }
  EXPECT_GT(c.SortKey(long_kanji, Collator::Text::kDictionary).size(), 256u);
}

}  // namespace
}  // namespace zek
