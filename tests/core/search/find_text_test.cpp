#include "core/search/find_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/find_text_forms.h"

namespace zek {
namespace {

TEST(FindTextTest, MatchesOnlyWhereACharacterBegins) {
  struct Case {
    std::string text, key;
    long expected;  // -1: not found
  } cases[] = {
      {"", "", -1},
      {"", "a", -1},
      {"abc", "", 0},
      {"abc", "c", 2},
      {"abc", "bcd", -1},
      {"ab", "abc", -1},
      {"\x83\x5C", "\x5C", -1},  // inside ソ
      {"\x83\x5C\x5C", "\x5C", 2},
      {"a\x83\x5C"
       "b\x5C",
       "\x5C", 4},
      {"\x88\x9F\x88\x9F", "\x9F\x88", -1},
      {"xx\x82", "\x82", 2},  // a lone lead byte at the end is a character
      {"abab", "ab", 0},
  };
  for (const Case& c : cases) {
    const char* found = FindText(c.text.c_str(), c.key.c_str());
    long at = found == nullptr ? -1 : static_cast<long>(found - c.text.c_str());
    EXPECT_EQ(at, c.expected) << c.text << " / " << c.key;
    std::size_t span = FindTextIn(c.text, c.key);
    EXPECT_EQ(span == std::string_view::npos ? -1L : static_cast<long>(span), c.expected);
  }
}

TEST(MatchWithSuffixCutTest, SuffixIsCutOnlyWhenTheRawTextHoldsOne) {
  struct Case {
    std::string raw, folded, key;
    bool expected;
  } cases[] = {
      {"abc (def)", "abc (def)", "def", false},
      {"abc (def)", "abc (def)", "abc", true},
      {"abc (def)", "abc (def)", "c (d", false},
      {" (abc)", " (abc)", "abc", false},
      // Full-width space and parenthesis fold to " (" but the raw text has none.
      {"ab\x81\x40\x81\x69"
       "cd\x81\x6A",
       "AB (CD)", "CD", true},
      // Raw holds " (" later; the cut falls on the first folded pair.
      {"x\x81\x40\x81\x69y\x81\x6A (z)", "X (Y) (Z)", "Y", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchWithSuffixCut(c.raw, c.folded, c.key), c.expected) << c.raw << " / " << c.key;
  }
}

}  // namespace
}  // namespace zek
