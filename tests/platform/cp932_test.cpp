#include "platform/cp932.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/search/messages.h"

namespace zek {
namespace {

using namespace std::string_view_literals;

struct DecodeCase {
  const char* name;
  std::string_view cp932;
  std::string_view utf8;
};

const DecodeCase kDecodeCases[] = {
    {"Empty", ""sv, ""sv},
    {"Ascii", "abc XYZ 09"sv, "abc XYZ 09"sv},
    // Windows keeps 5C and 7E as ASCII (no yen sign, no overline).
    {"BackslashAndTilde", "\x5C\x7E"sv, "\\~"sv},
    // ICU's table swaps these three controls; code page 932 keeps them.
    {"AsciiControlsStayThemselves", "\x1A\x1C\x7F\x00\x09"sv, "\x1A\x1C\x7F\x00\x09"sv},
    {"HalfWidthKatakana", "\xA1\xB1\xDF"sv, "｡ｱﾟ"sv},
    {"Kanji", "\x8E\xAB\x8F\x91"sv, "辞書"sv},
    {"TrailByte5C", "\x95\x5C"sv, "表"sv},
    // The Windows table's full-width forms.
    {"WaveDashIsFullWidthTilde", "\x81\x60"sv, "～"sv},
    {"ParallelTo", "\x81\x61"sv, "∥"sv},
    {"FullWidthHyphenMinus", "\x81\x7C"sv, "－"sv},
    {"FullWidthCentPoundNot", "\x81\x91\x81\x92\x81\xCA"sv, "￠￡￢"sv},
    {"NecRow13", "\x87\x40\x87\x54"sv, "①Ⅰ"sv},
    // NEC-selected IBM kanji (ED-EE) and IBM's own (FA-FC) decode alike.
    {"NecSelectedAndIbmKanjiAlike", "\xED\x40\xFA\x5C"sv, "纊纊"sv},
    {"NecAndIbmRomanNumeralsAlike", "\x87\x54\xFA\x4A"sv, "ⅠⅠ"sv},
    {"UserDefinedAreaIsPrivateUse", "\xF0\x40"sv, "\uE000"sv},
    // Undecodable bytes: one U+FFFD each, never U+001A.
    {"UnassignedSingleBytes", "\x80\xA0\xFD\xFE\xFF"sv, "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"sv},
    {"LoneLeadByteAtEnd", "a\x81"sv, "a\uFFFD"sv},
    // A lead byte whose next byte is no trail byte: that byte stands alone.
    {"LeadBeforeSpace", "\x81 x"sv, "\uFFFD x"sv},
    {"LeadBeforeDel", "\x81\x7F"sv, "\uFFFD\x7F"sv},
    {"UnassignedPair", "\x85\x40z"sv, "\uFFFDz"sv},
    {"MixedWithGarbage", "\x82\xA0\xFF\x82\xA2"sv, "あ\uFFFDい"sv},
};

class Cp932Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Cp932Decode, GivesUtf8) { EXPECT_EQ(Cp932ToUtf8(GetParam().cp932), GetParam().utf8); }

INSTANTIATE_TEST_SUITE_P(Cases, Cp932Decode, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Cp932Decode, TextLongerThanALine) {
  std::string cp932;
  std::string utf8;
  for (int i = 0; i < 1500; ++i) {
    cp932 += "\x82\xA0";
    utf8 += "あ";
  }
  EXPECT_EQ(Cp932ToUtf8(cp932 + "\xFF\x81"), utf8 + "\uFFFD\uFFFD");
}

TEST(Cp932Decode, NoByteGivesSubstituteControl) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    std::string in(1, static_cast<char>(b));
    std::string out = Cp932ToUtf8(in);
    EXPECT_EQ(out.find('\x1A'), std::string::npos) << std::hex << b;
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      std::string in{static_cast<char>(lead), static_cast<char>(trail)};
      std::string out = Cp932ToUtf8(in);
      ASSERT_EQ(out.find('\x1A'), std::string::npos) << std::hex << lead << " " << trail;
      ASSERT_FALSE(out.empty());
    }
  }
}

struct EncodeCase {
  const char* name;
  std::string_view utf8;
  std::string_view cp932;
};

const EncodeCase kEncodeCases[] = {
    {"Empty", ""sv, ""sv},
    {"Ascii", "dic-01 ~\\"sv, "dic-01 ~\\"sv},
    {"AsciiControls", "\x1A\x1C\x7F\x09"sv, "\x1A\x1C\x7F\x09"sv},
    {"Kana", "かなカナｶﾅ"sv, "\x82\xA9\x82\xC8\x83\x4A\x83\x69\xB6\xC5"sv},
    {"TrailByte5C", "表ソ"sv, "\x95\x5C\x83\x5C"sv},
    // The input-method forms and the Windows forms give the same bytes.
    {"WaveDash", "\u301C"sv, "\x81\x60"sv},
    {"FullWidthTilde", "\uFF5E"sv, "\x81\x60"sv},
    {"DoubleVerticalLine", "\u2016"sv, "\x81\x61"sv},
    {"ParallelTo", "\u2225"sv, "\x81\x61"sv},
    {"MinusSign", "\u2212"sv, "\x81\x7C"sv},
    {"FullWidthHyphenMinus", "\uFF0D"sv, "\x81\x7C"sv},
    {"CentSign", "\u00A2"sv, "\x81\x91"sv},
    {"PoundSign", "\u00A3"sv, "\x81\x92"sv},
    {"NotSign", "\u00AC"sv, "\x81\xCA"sv},
    {"HorizontalBar", "\u2015"sv, "\x81\x5C"sv},
    // Characters with two code page 932 forms take the one Windows writes.
    {"NecSelectedIbmKanjiGoesToIbm", "\u7E8A"sv, "\xFA\x5C"sv},
    {"RomanNumeralOneGoesToNec", "\u2160"sv, "\x87\x54"sv},
    {"SmallRomanNumeralGoesToIbm", "\u2170"sv, "\xFA\x40"sv},
    {"ApproximatelyEqualGoesToJisRow2", "\u2252"sv, "\x81\xE0"sv},
};

class Cp932Encode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Cp932Encode, GivesCp932) {
  Cp932Result r = Utf8ToCp932(GetParam().utf8);
  EXPECT_EQ(r.status, Cp932Status::kOk);
  EXPECT_EQ(r.bytes, GetParam().cp932);
}

INSTANTIATE_TEST_SUITE_P(Cases, Cp932Encode, ::testing::ValuesIn(kEncodeCases),
                         [](const auto& p) { return std::string(p.param.name); });

struct RefusalCase {
  const char* name;
  std::string_view utf8;
  Cp932Status status;
  char32_t unmappable;
};

const RefusalCase kRefusalCases[] = {
    // Fallbacks are refused: ¥ and ‾ would become 5C and 7E otherwise.
    {"YenSignNoFallback", "a\u00A5"sv, Cp932Status::kUnmappable, 0xA5},
    {"OverlineNoFallback", "\u203E"sv, Cp932Status::kUnmappable, 0x203E},
    {"BrokenBar", "\u00A6"sv, Cp932Status::kUnmappable, 0xA6},
    {"MiddleDot", "\u00B7"sv, Cp932Status::kUnmappable, 0xB7},
    {"EmDash", "\u2014"sv, Cp932Status::kUnmappable, 0x2014},
    {"Emoji", "辞\U0001F600"sv, Cp932Status::kUnmappable, 0x1F600},
    {"ReplacementCharacter", "\uFFFD"sv, Cp932Status::kUnmappable, 0xFFFD},
    {"C1Control", "\u0080"sv, Cp932Status::kUnmappable, 0x80},
    {"FirstRefusedIsReported", "x\u00A5\u00A6"sv, Cp932Status::kUnmappable, 0xA5},
    {"LoneContinuationByte", "a\x80"sv, Cp932Status::kInvalidUtf8, 0},
    {"TruncatedSequence", "\xE8\xBE"sv, Cp932Status::kInvalidUtf8, 0},
    {"OverlongSlash", "\xC0\xAF"sv, Cp932Status::kInvalidUtf8, 0},
    {"OverlongThreeBytes", "\xE0\x80\xAF"sv, Cp932Status::kInvalidUtf8, 0},
    {"Surrogate", "\xED\xA0\x80"sv, Cp932Status::kInvalidUtf8, 0},
    {"BeyondUnicode", "\xF4\x90\x80\x80"sv, Cp932Status::kInvalidUtf8, 0},
    {"Cp932BytesAreNotUtf8", "\x8E\xAB\x8F\x91"sv, Cp932Status::kInvalidUtf8, 0},
};

class Cp932Refuse : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Cp932Refuse, NeverReplaces) {
  Cp932Result r = Utf8ToCp932(GetParam().utf8);
  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_EQ(r.unmappable, GetParam().unmappable);
  EXPECT_TRUE(r.bytes.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Cp932Refuse, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Every decodable pair comes back from UTF-8 as a code page 932 pair that
// decodes the same. Most come back as themselves; the duplicates (NEC row 13
// against JIS row 2, NEC-selected IBM kanji rows ED-EE against IBM's FA-FC)
// come back as the form Windows writes.
TEST(Cp932RoundTrip, EveryDecodablePairComesBackEquivalent) {
  int changed = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead >= 0xA0 && lead <= 0xDF) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      std::string in{static_cast<char>(lead), static_cast<char>(trail)};
      std::string utf8 = Cp932ToUtf8(in);
      if (utf8 == "\uFFFD") continue;
      Cp932Result back = Utf8ToCp932(utf8);
      ASSERT_EQ(back.status, Cp932Status::kOk) << std::hex << lead << " " << trail;
      ASSERT_EQ(Cp932ToUtf8(back.bytes), utf8);
      if (back.bytes != in) {
        ++changed;
        EXPECT_TRUE((lead == 0x87) || (lead == 0xED || lead == 0xEE) ||
                    (lead == 0xFA && trail <= 0x5B))
            << std::hex << lead << " " << trail << " came back as "
            << static_cast<int>(static_cast<unsigned char>(back.bytes[0])) << " "
            << static_cast<int>(static_cast<unsigned char>(back.bytes[1]));
      }
    }
  }
  EXPECT_GT(changed, 0);
}

TEST(Cp932RoundTrip, SingleBytes) {
  for (int b = 0; b <= 0xFF; ++b) {
    std::string in(1, static_cast<char>(b));
    std::string utf8 = Cp932ToUtf8(in);
    if (utf8 == "\uFFFD") {
      EXPECT_TRUE(b == 0x80 || b == 0xA0 || b >= 0xFD || (b >= 0x81 && b <= 0x9F) || b >= 0xE0)
          << std::hex << b;
      continue;
    }
    Cp932Result back = Utf8ToCp932(utf8);
    EXPECT_EQ(back.status, Cp932Status::kOk) << std::hex << b;
    EXPECT_EQ(back.bytes, in) << std::hex << b;
  }
}

// The Win32 program shows the search's texts as code page 932 bytes written
// out by hand: they must be the very texts the Linux programs show.
TEST(Cp932Messages, TheCodePageTextsAreTheUtf8Ones) {
  EXPECT_EQ(Utf8ToCp932(kIdleTextUtf8).bytes, kIdleTextCp932);
  EXPECT_EQ(Utf8ToCp932(kNoDictionaryUtf8).bytes, kNoDictionaryCp932);
  EXPECT_EQ(Utf8ToCp932(kEmptyTermUtf8).bytes, kEmptyTermCp932);
}

}  // namespace
}  // namespace zek
