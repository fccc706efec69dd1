#include "core/text/bytes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace zek {
namespace {

// FindBytes must agree with a plain find for every needle length, including
// occurrences that end in the last byte and needles longer than the text.
TEST(FindBytesTest, AgreesWithAPlainFind) {
  std::mt19937 rng(3);
  const char alphabet[] = {'\x82', '\xA9', 'a', ' ', '\x8E'};
  for (int round = 0; round < 20000; ++round) {
    std::string hay(rng() % 300, '\0');
    for (char& c : hay) c = alphabet[rng() % 5];
    std::string needle(1 + rng() % 9, '\0');
    for (char& c : needle) c = alphabet[rng() % 5];
    std::size_t want = std::string_view(hay).find(needle);
    const char* got = FindBytes(hay.data(), hay.size(), needle.data(), needle.size());
    ASSERT_EQ(got == nullptr ? std::string_view::npos : static_cast<std::size_t>(got - hay.data()),
              want)
        << "round " << round;
  }
}

// Long texts with the needle's bytes rare: the wide probe loops run over many
// steps, and a first occurrence (or a place where only the probes fit) can
// fall at any place of a step, at a step's seam and in the last bytes.
TEST(FindBytesTest, AgreesWithAPlainFindFarIntoLongTexts) {
  std::mt19937 rng(5);
  const char alphabet[] = {'\x8A', '\x77', '\x8D', '\x5A', 'x'};
  for (int round = 0; round < 4000; ++round) {
    std::string hay(rng() % 2000, 'a');
    const int sprinkled = static_cast<int>(rng() % 12);
    for (int k = 0; k < sprinkled && !hay.empty(); ++k)
      hay[rng() % hay.size()] = alphabet[rng() % 5];
    std::string needle(1 + rng() % 6, '\0');
    for (char& c : needle) c = alphabet[rng() % 5];
    // Now and then the needle itself, somewhere.
    if (rng() % 2 == 0 && needle.size() <= hay.size()) {
      hay.replace(rng() % (hay.size() - needle.size() + 1), needle.size(), needle);
    }
    std::size_t want = std::string_view(hay).find(needle);
    const char* got = FindBytes(hay.data(), hay.size(), needle.data(), needle.size());
    ASSERT_EQ(got == nullptr ? std::string_view::npos : static_cast<std::size_t>(got - hay.data()),
              want)
        << "round " << round;
  }
}

TEST(FindBreakOrZeroTest, StopsAtTheFirstBreakOrZero) {
  for (std::size_t at = 0; at < 40; ++at) {
    for (char c : {'\n', '\r', '\0'}) {
      std::string s(40, 'x');
      s[at] = c;
      EXPECT_EQ(FindBreakOrZero(s.data(), s.data() + s.size()), s.data() + at);
      EXPECT_EQ(FindBreakOrZero(s.data(), s.data() + at), s.data() + at);
    }
  }
}

TEST(FindLastBreakTest, FindsTheLastLineFeedOrCarriageReturn) {
  std::string s = "ab\ncd\ref";
  EXPECT_EQ(FindLastBreak(s.data(), s.data() + s.size()), s.data() + 5);
  EXPECT_EQ(FindLastBreak(s.data(), s.data() + 5), s.data() + 2);
  EXPECT_EQ(FindLastBreak(s.data(), s.data() + 2), nullptr);
}

}  // namespace
}  // namespace zek
