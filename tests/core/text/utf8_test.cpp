#include "core/text/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace zek {
namespace {

using namespace std::string_view_literals;

// One character decoded at the start of `bytes`; ill-formed rows give U+FFFD
// and the maximal subpart that one U+FFFD replaces.
struct DecodeCase {
  const char* name;
  std::string_view bytes;
  bool well_formed;
  char32_t code_point;
  std::size_t size;
};

constexpr char32_t kBad = kReplacementCharacter;

const DecodeCase kDecodeCases[] = {
    {"Nul", "\0x"sv, true, 0, 1},
    {"Ascii", "Ax"sv, true, 'A', 1},
    {"Del", "\x7F"sv, true, 0x7F, 1},
    {"FirstTwoByte", "\xC2\x80"sv, true, 0x80, 2},
    {"LastTwoByte", "\xDF\xBF"sv, true, 0x7FF, 2},
    {"FirstThreeByte", "\xE0\xA0\x80"sv, true, 0x800, 3},
    {"Kanji", "辞"sv, true, 0x8F9E, 3},
    {"LastBeforeSurrogates", "\xED\x9F\xBF"sv, true, 0xD7FF, 3},
    {"FirstAfterSurrogates", "\xEE\x80\x80"sv, true, 0xE000, 3},
    {"Replacement", "\uFFFD"sv, true, 0xFFFD, 3},
    {"FirstFourByte", "\xF0\x90\x80\x80"sv, true, 0x10000, 4},
    {"Emoji", "\U0001F600"sv, true, 0x1F600, 4},
    {"LastCodePoint", "\xF4\x8F\xBF\xBF"sv, true, 0x10FFFF, 4},
    // Bytes that never start a character stand alone.
    {"LoneContinuation", "\x80\x80"sv, false, kBad, 1},
    {"OverlongLeadC0", "\xC0\xAF"sv, false, kBad, 1},
    {"OverlongLeadC1", "\xC1\xBF"sv, false, kBad, 1},
    {"LeadF5", "\xF5\x80\x80\x80"sv, false, kBad, 1},
    {"LeadFF", "\xFF"sv, false, kBad, 1},
    // A second byte out of its lead's range ends the subpart at the lead.
    {"OverlongThreeByte", "\xE0\x80\xAF"sv, false, kBad, 1},
    {"Surrogate", "\xED\xA0\x80"sv, false, kBad, 1},
    {"OverlongFourByte", "\xF0\x8F\xBF\xBF"sv, false, kBad, 1},
    {"PastU10FFFF", "\xF4\x90\x80\x80"sv, false, kBad, 1},
    {"TwoByteThenAscii", "\xC3x"sv, false, kBad, 1},
    // Truncated sequences: the bytes that were right so far are one subpart.
    {"TwoByteAtEnd", "\xC3"sv, false, kBad, 1},
    {"ThreeByteCutAfterTwo", "\xE8\xBE"sv, false, kBad, 2},
    {"ThreeByteBrokenAtThird", "\xE8\xBEx"sv, false, kBad, 2},
    {"FourByteCutAfterThree", "\xF0\x9F\x98"sv, false, kBad, 3},
    {"FourByteBrokenAtFourth", "\xF0\x9F\x98\xC0"sv, false, kBad, 3},
    {"Cp932Kanji", "\x8E\xAB"sv, false, kBad, 1},
};

class DecodeUtf8Test : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeUtf8Test, DecodesOrGivesTheMaximalSubpart) {
  const DecodeCase& c = GetParam();
  Utf8Char got = DecodeUtf8(c.bytes, 0);
  EXPECT_EQ(got.well_formed, c.well_formed);
  EXPECT_EQ(got.code_point, c.code_point);
  EXPECT_EQ(got.size, c.size);
  // The same bytes decode the same way after other text.
  std::string after = "ab" + std::string(c.bytes);
  Utf8Char shifted = DecodeUtf8(after, 2);
  EXPECT_EQ(shifted.well_formed, c.well_formed);
  EXPECT_EQ(shifted.code_point, c.code_point);
  EXPECT_EQ(shifted.size, c.size);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeUtf8Test, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Every scalar value comes back from its own UTF-8 form, in the shortest form.
TEST(EncodeUtf8Test, EveryScalarValueRoundTrips) {
  for (char32_t c = 0; c <= kMaxCodePoint; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string bytes;
    AppendUtf8(bytes, c);
    std::size_t expected_size = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    ASSERT_EQ(bytes.size(), expected_size) << std::hex << static_cast<std::uint32_t>(c);
    Utf8Char back = DecodeUtf8(bytes, 0);
    ASSERT_TRUE(back.well_formed) << std::hex << static_cast<std::uint32_t>(c);
    ASSERT_EQ(back.code_point, c);
    ASSERT_EQ(back.size, bytes.size());
  }
}

struct CutCase {
  const char* name;
  std::string_view text;
  std::size_t max_bytes;
  std::string_view kept;
};

const CutCase kCutCases[] = {
    {"FitsWhole", "ab辞"sv, 5, "ab辞"sv},
    {"LongerThanTheText", "ab"sv, 9, "ab"sv},
    {"AtABoundary", "ab辞x"sv, 5, "ab辞"sv},
    {"InsideTwoByte", "a\u00E9"sv, 2, "a"sv},
    {"InsideThreeByteAfterOne", "ab辞x"sv, 3, "ab"sv},
    {"InsideThreeByteAfterTwo", "ab辞x"sv, 4, "ab"sv},
    {"InsideFourByteAfterThree", "a\U0001F600"sv, 4, "a"sv},
    {"ShortLimitStillNeverSplits", "a辞"sv, 2, "a"sv},
    {"NothingFits", "辞"sv, 2, ""sv},
    {"ZeroBytes", "abc"sv, 0, ""sv},
    // Four continuation bytes at the cut are no character: cut where it falls.
    {"RunOfContinuationBytes", "ab\x80\x80\x80\x80\x80"sv, 5, "ab\x80\x80\x80"sv},
    {"Cp932StaysAsBytes", "\x8E\xAB\x8F\x91"sv, 3, "\x8E\xAB\x8F"sv},
};

class CutUtf8Test : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutUtf8Test, EndsWhereACharacterEnds) {
  EXPECT_EQ(CutUtf8(GetParam().text, GetParam().max_bytes), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, CutUtf8Test, ::testing::ValuesIn(kCutCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace zek
