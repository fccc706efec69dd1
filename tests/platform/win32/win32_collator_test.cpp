#include "platform/win32/win32_collator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zek {
namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

struct PairCase {
  const char* name;
  std::string a;  // code page 932
  std::string b;
  bool equal;
};

const PairCase kPairCases[] = {
    {"FullWidthLatinIsLatin", "\x82\x60\x82\x61\x82\x62", "ABC", true},  // ＡＢＣ
    {"HalfWidthKanaIsFullWidth", "\xB6", "\x83\x4A", true},              // ｶ, カ
    {"IdeographicSpaceIsSpace",
     "a\x81\x40"
     "b",
     "a b", true},
    {"CaseCounts", "abc", "ABC", false},
    {"HiraganaIsNotKatakana", "\x82\xA9", "\x83\x4A", false},  // か, カ
    {"DifferentWords", "\x8E\xAB", "\x8F\x91", false},         // 辞, 書
};

class Win32CollatorPair : public ::testing::TestWithParam<PairCase> {};

TEST_P(Win32CollatorPair, EqualOnlyWhereWidthDiffers) {
  Win32Collator c;
  const PairCase& p = GetParam();
  for (Collator::Text kind : {Collator::Text::kDictionary, Collator::Text::kOsName}) {
    EXPECT_EQ(c.Compare(p.a, p.b, kind) == 0, p.equal);
    EXPECT_EQ(Sign(c.Compare(p.a, p.b, kind)), -Sign(c.Compare(p.b, p.a, kind)));
    EXPECT_EQ(c.SortKey(p.a, kind) == c.SortKey(p.b, kind), p.equal);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Win32CollatorPair, ::testing::ValuesIn(kPairCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Win32Collator, SortKeysOrderAsCompareDoes) {
  const std::vector<std::string> words = {"",
                                          "a",
                                          "A",
                                          "ab",
                                          "b",
                                          "\x82\x60",
                                          "\x82\xA0",
                                          "\x83\x41",
                                          "\xB1",
                                          "\x82\xA9\x82\xC8",
                                          "\x83\x4A\x83\x69",
                                          "\x8E\xAB\x8F\x91",
                                          "\x95\x5C",
                                          "1",
                                          "\x82\x50",
                                          "-",
                                          "\x81\x5B"};
  Win32Collator c;
  for (const std::string& a : words) {
    for (const std::string& b : words) {
      int by_compare = Sign(c.Compare(a, b, Collator::Text::kDictionary));
      std::string ka = c.SortKey(a, Collator::Text::kDictionary);
      std::string kb = c.SortKey(b, Collator::Text::kDictionary);
      EXPECT_EQ(Sign(ka.compare(kb)), by_compare) << a << " / " << b;
    }
  }
}

TEST(Win32Collator, SortIsLinguisticNotByBytes) {
  // か (82 A9) before カ (83 4A) before 辞 (8E AB), and ｶ (B6, a byte above
  // all three) sorts with カ, not after 辞.
  std::vector<std::string> words = {"\xB6", "\x8E\xAB", "\x83\x4A", "\x82\xA9"};
  Win32Collator c;
  std::stable_sort(words.begin(), words.end(), [&](const std::string& a, const std::string& b) {
    return c.Compare(a, b, Collator::Text::kDictionary) < 0;
  });
  EXPECT_EQ(words.back(), "\x8E\xAB");
  EXPECT_NE(words.front(), "\x8E\xAB");
}

}  // namespace
}  // namespace zek
