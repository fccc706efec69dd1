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

// The first place where a needle of `set` begins and fits, place by place.
std::size_t PlainFindAnyOf(std::string_view hay, const NeedleSet& set) {
  for (std::size_t i = 0; i < hay.size(); ++i) {
    for (int k = 0; k < set.byte_count; ++k) {
      if (static_cast<unsigned char>(hay[i]) == set.bytes[k]) return i;
    }
    for (int k = 0; k < set.pair_count; ++k) {
      if (i + 1 < hay.size() && static_cast<unsigned char>(hay[i]) == set.pair_first[k] &&
          static_cast<unsigned char>(hay[i + 1]) == set.pair_second[k]) {
        return i;
      }
    }
  }
  return std::string_view::npos;
}

// Long texts of a few byte values with random sets of one-byte and two-byte
// needles over them: a first hit can fall at any place of a vector, at a
// vector's seam (a pair across it) and in the last bytes, where a pair's
// first byte alone at the end is no hit.
TEST(FindAnyOfTest, AgreesWithAPlainFind) {
  std::mt19937 rng(11);
  const unsigned char alphabet[] = {0x82, 0x83, 0xDF, 0x70, 0xCF, 'a', 0x81};
  for (int round = 0; round < 20000; ++round) {
    std::string hay(rng() % 400, 'x');
    const int sprinkled = static_cast<int>(rng() % 20);
    for (int k = 0; k < sprinkled && !hay.empty(); ++k) {
      hay[rng() % hay.size()] = static_cast<char>(alphabet[rng() % std::size(alphabet)]);
    }
    NeedleSet set;
    const int bytes = static_cast<int>(rng() % 3);
    const int pairs = static_cast<int>(rng() % 6);
    for (int k = 0; k < bytes; ++k) ASSERT_TRUE(set.AddByte(alphabet[rng() % std::size(alphabet)]));
    for (int k = 0; k < pairs; ++k) {
      ASSERT_TRUE(set.AddPair(alphabet[rng() % std::size(alphabet)],
                              alphabet[rng() % std::size(alphabet)]));
    }
    const char* got = FindAnyOf(hay.data(), hay.size(), set);
    ASSERT_EQ(got == nullptr ? std::string_view::npos : static_cast<std::size_t>(got - hay.data()),
              PlainFindAnyOf(hay, set))
        << "round " << round;
  }
}

TEST(FindAnyOfTest, APairNeedsBothBytesInTheText) {
  NeedleSet set;
  ASSERT_TRUE(set.AddPair(0x83, 0x52));
  const struct {
    std::string hay;
    std::size_t want;
  } cases[] = {
      {"", std::string_view::npos},
      {"\x83", std::string_view::npos},
      {"\x83\x52", 0},
      {"\x52\x83", std::string_view::npos},
      {std::string(100, 'a') + "\x83", std::string_view::npos},
      {std::string(100, 'a') + "\x83\x52", 100},
      {std::string(31, 'a') + "\x83\x52", 31},  // across a 32-byte vector's seam
      {std::string(15, 'a') + "\x83\x52", 15},  // across a 16-byte one
  };
  for (const auto& c : cases) {
    const char* got = FindAnyOf(c.hay.data(), c.hay.size(), set);
    EXPECT_EQ(
        got == nullptr ? std::string_view::npos : static_cast<std::size_t>(got - c.hay.data()),
        c.want)
        << c.hay.size();
  }
  // Only the first c.hay.size() bytes count, whatever follows them.
  const std::string longer = std::string(40, 'a') + "\x83\x52";
  EXPECT_EQ(FindAnyOf(longer.data(), 41, set), nullptr);
  EXPECT_EQ(FindAnyOf(longer.data(), 42, set), longer.data() + 40);
}

TEST(NeedleSetTest, KeepsEachNeedleOnceUpToItsCapacity) {
  NeedleSet set;
  EXPECT_EQ(FindAnyOf("abc", 3, set), nullptr);  // an empty set finds nothing
  for (int b = 0; b < NeedleSet::kMaxBytes; ++b) {
    ASSERT_TRUE(set.AddByte(static_cast<unsigned char>(0x40 + b)));
  }
  EXPECT_TRUE(set.AddByte(0x40));  // held already
  EXPECT_FALSE(set.AddByte(0x20));
  EXPECT_EQ(set.byte_count, NeedleSet::kMaxBytes);
  for (int k = 0; k < NeedleSet::kMaxPairs; ++k) {
    // First bytes out of order: the set keeps them in order.
    ASSERT_TRUE(
        set.AddPair(static_cast<unsigned char>(0x83 - k % 3), static_cast<unsigned char>(k)));
  }
  EXPECT_TRUE(set.AddPair(0x83, 0));
  EXPECT_FALSE(set.AddPair(0x90, 0x90));
  EXPECT_EQ(set.pair_count, NeedleSet::kMaxPairs);
  for (int k = 1; k < set.pair_count; ++k) EXPECT_LE(set.pair_first[k - 1], set.pair_first[k]);
  const std::string hay = "\x82\x04";  // 0x83 - 4 % 3 == 0x82
  EXPECT_EQ(FindAnyOf(hay.data(), hay.size(), set), hay.data());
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
