/*
 * Checks the text helpers on their own, without a search run: broken UTF-8 is repaired, control
 * characters are replaced, strings are quoted for JSON, and text is measured and cut in terminal
 * columns. The first and third run from tables of input and expected output, whose row names
 * become the test names; the rest are plain lists of checks. The functions get only their
 * arguments, so no case depends on another.
 */
#include "app/cli/text_output.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zek::cli {
namespace {

using namespace std::string_view_literals;

struct LossyCase {
  const char* name;
  std::string_view bytes;
  std::string_view utf8;
};

// The literal "a\xFF" "b" is split because a hex escape takes every hex digit that follows, so
// \xFFb would be one escape. C0 and the ED A0 pair can never begin a valid character, so each of
// their bytes is replaced by itself, unlike a sequence that is merely cut short.
const LossyCase kLossyCases[] = {
    {"WellFormedStays", "/home/u/辞書/a.DIC"sv, "/home/u/辞書/a.DIC"sv},
    {"LoneByte",
     "a\xFF"
     "b"sv,
     "a\uFFFDb"sv},
    {"Cp932Kanji", "\x8E\xAB\x8F\x91"sv, "\uFFFD\uFFFD\uFFFD\uFFFD"sv},
    // One U+FFFD per maximal subpart: a cut-off sequence is one.
    {"TruncatedThreeByte",
     "\xE8\xBE"
     "x"sv,
     "\uFFFDx"sv},
    {"TruncatedAtEnd", "x\xF0\x9F\x98"sv, "x\uFFFD"sv},
    {"Overlong", "\xC0\xAF"sv, "\uFFFD\uFFFD"sv},
    {"Surrogate", "\xED\xA0\x80"sv, "\uFFFD\uFFFD\uFFFD"sv},
    {"FourByteKept", "\xF0\x9F\x98\x80"sv, "\U0001F600"sv},
    {"ControlsAreNotTouched", "\x1B[31m"sv, "\x1B[31m"sv},
};

class Utf8LossyTest : public ::testing::TestWithParam<LossyCase> {};

TEST_P(Utf8LossyTest, ReplacesIllFormedParts) {
  EXPECT_EQ(Utf8Lossy(GetParam().bytes), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8LossyTest, ::testing::ValuesIn(kLossyCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ReplaceControlsTest, KeepsTabOnly) {
  EXPECT_EQ(ReplaceControls("a\tb"), "a\tb");
  EXPECT_EQ(ReplaceControls("\x1B[2J\r\n\x7F"), "\uFFFD[2J\uFFFD\uFFFD\uFFFD");
  // U+009B is two bytes in UTF-8 but gives one U+FFFD: the replacement goes by character, not by
  // byte.
  EXPECT_EQ(ReplaceControls("\u009B"
                            "1m"),
            "\uFFFD"
            "1m");  // C1 CSI
  // U+00A0 is the first character after the C1 range, so it must stay.
  EXPECT_EQ(ReplaceControls("辞書\u00A0x"), "辞書\u00A0x");
}

struct JsonCase {
  const char* name;
  std::string_view utf8;
  std::string_view json;
};

const JsonCase kJsonCases[] = {
    {"Plain", "辞書 (じしょ)"sv, R"j("辞書 (じしょ)")j"sv},
    {"QuoteAndBackslash", R"j(a"b\c)j"sv, R"j("a\"b\\c")j"sv},
    {"ShortEscapes", "\b\f\n\r\t"sv, R"j("\b\f\n\r\t")j"sv},
    {"OtherC0", "\x01\x1B\x1F"sv, R"j("\u0001\u001b\u001f")j"sv},
    {"Zero", "a\0b"sv, R"j("a\u0000b")j"sv},
    {"DelAndC1", "\x7F\u0085\u009F"sv, R"j("\u007f\u0085\u009f")j"sv},
    {"LineSeparators", "\u2028\u2029"sv, R"j("\u2028\u2029")j"sv},
    {"SlashAndNonAsciiStay", "/x/ｶﾅ/\U0001F600"sv, "\"/x/ｶﾅ/\U0001F600\""sv},
    {"Empty", ""sv, R"j("")j"sv},
};

class JsonStringTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonStringTest, EscapesPerRfc8259) {
  // The leading "x" shows that the function appends and keeps what the string already held.
  std::string out = "x";
  AppendJsonString(out, GetParam().utf8);
  EXPECT_EQ(out, "x" + std::string(GetParam().json));
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonStringTest, ::testing::ValuesIn(kJsonCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(DisplayWidthTest, WideNarrowAndCombining) {
  EXPECT_EQ(DisplayWidth("abc"), 3u);
  EXPECT_EQ(DisplayWidth("辞書"), 4u);
  EXPECT_EQ(DisplayWidth("ｶﾅ"), 2u);
  EXPECT_EQ(DisplayWidth("ＡＢ"), 4u);
  EXPECT_EQ(DisplayWidth("e\u0301"), 1u);
}

TEST(FitToColumnsTest, NeverSplitsAWideCharacter) {
  EXPECT_EQ(FitToColumns("abc", 5), "abc");
  EXPECT_EQ(FitToColumns("abc", 2), "ab");
  // "a" and 辞 take 1 + 2 = 3 columns; 書 would reach 5, so the fourth column is left unused.
  EXPECT_EQ(FitToColumns("a辞書", 4), "a辞");
  EXPECT_EQ(FitToColumns("a辞書", 2), "a");
  EXPECT_EQ(FitToColumns("辞書", 0), "");
}

}  // namespace
}  // namespace zek::cli
