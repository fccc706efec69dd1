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

// The sorter orders rows by these keys, CompareResultRows by Compare: the
// two must agree on every pair, also where the locale's rules are subtle.
// Texts of one and two characters from the classes headwords are made of:
// ASCII, half-width kana, full-width forms, hiragana, katakana with their
// voiced and small forms, the long-vowel mark and the dashes, and kanji.
TEST(Win32Collator, SortKeysOrderAsCompareDoesAcrossTheCharacterClasses) {
  std::vector<std::string> singles;
  for (int b = 0x20; b <= 0x7E; b += 3) singles.emplace_back(1, static_cast<char>(b));
  for (int b = 0xA1; b <= 0xDF; b += 2) singles.emplace_back(1, static_cast<char>(b));
  auto add_double = [&singles](int lead, int first, int last, int step) {
    for (int t = first; t <= last; t += step) {
      singles.push_back({static_cast<char>(lead), static_cast<char>(t)});
    }
  };
  add_double(0x81, 0x41, 0x9E, 3);  // marks and symbols
  for (int t : {0x40, 0x5B, 0x5C, 0x5D, 0x60, 0x7C}) add_double(0x81, t, t, 1);  // space, dashes
  add_double(0x82, 0x50, 0x9A, 4);   // full-width digits and Latin
  add_double(0x82, 0x9F, 0xF1, 2);   // hiragana
  add_double(0x83, 0x40, 0x96, 2);   // katakana
  add_double(0x88, 0x9F, 0xFC, 25);  // kanji
  std::vector<std::string> texts = singles;
  const std::string tails[] = {"a", "\x81\x5B", "\xB0", "\x82\xA0", "\x83\x41", "-"};
  for (std::size_t i = 0; i < singles.size(); i += 3) {
    for (const std::string& tail : tails) texts.push_back(singles[i] + tail);
  }

  Win32Collator c;
  std::vector<std::string> keys;
  for (const std::string& t : texts) keys.push_back(c.SortKey(t, Collator::Text::kDictionary));
  int disagreements = 0;
  for (std::size_t a = 0; a < texts.size(); ++a) {
    for (std::size_t b = a + 1; b < texts.size(); ++b) {
      const int by_compare = Sign(c.Compare(texts[a], texts[b], Collator::Text::kDictionary));
      const int by_key = Sign(keys[a].compare(keys[b]));
      if (by_compare != by_key && ++disagreements <= 20) {
        ADD_FAILURE() << testing::PrintToString(texts[a]) << " / "
                      << testing::PrintToString(texts[b]) << ": Compare " << by_compare << ", keys "
                      << by_key;
      }
    }
  }
  EXPECT_EQ(disagreements, 0) << "of " << texts.size() * (texts.size() - 1) / 2 << " pairs";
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
