/*
 * Checks how text from outside the program becomes a search term. TermBoxCheck converts UTF-8 to
 * code page 932 and gives a verdict, OutsideTermText picks one trimmed line, and
 * WatchedClipboardTerm gives a verdict on clipboard text, which must also be a single line that
 * holds Japanese. OwnClipboardText keeps state between calls, to tell a text the program copied
 * itself from one that arrived.
 */
#include "frontend/outside_term.h"

#include <gtest/gtest.h>

#include <string>

namespace zek {
namespace {

TEST(TermBoxCheckTest, TakesWhatTheBoxWouldTakeAndRefusesTheRest) {
  std::string two_byte_39;
  // 39 characters are 117 bytes of UTF-8 but 78 in code page 932, which is what the limit counts:
  // "a" brings them to the allowed 79, "ab" to 80.
  for (int i = 0; i < 39; ++i) two_byte_39 += "\xE3\x81\x82";  // あ: 82A0
  struct Case {
    const char* name;
    std::string utf8;
    TermVerdict verdict;
    std::string cp932;
    // Compared for kUnmappable only. Bytes that are not UTF-8 report U+FFFD and a zero byte
    // reports 0, so the verdict, not a non-zero value here, tells that a term failed.
    char32_t unmappable;
  } cases[] = {
      {"kanji", "\xE7\xAB\x9C", TermVerdict::kOk, "\x97\xB3", 0},  // 竜
      {"79 bytes", two_byte_39 + "a", TermVerdict::kOk, "", 0},
      {"80 bytes", two_byte_39 + "ab", TermVerdict::kTooLong, "", 0},
      {"empty", "", TermVerdict::kEmpty, "", 0},
      {"no code page 932 form", "a\xF0\x9F\x98\x80", TermVerdict::kUnmappable, "", 0x1F600},
      {"not UTF-8", "a\xFF", TermVerdict::kUnmappable, "", 0xFFFD},
      {"zero byte", std::string("a\0b", 3), TermVerdict::kUnmappable, "", 0},
      // An input method's wave dash is code page 932's.
      {"U+301C", "\xE3\x80\x9C", TermVerdict::kOk, "\x81\x60", 0},
  };
  for (const Case& c : cases) {
    TermCheck check = TermBoxCheck(c.utf8);
    EXPECT_EQ(check.verdict, c.verdict) << c.name;
    if (c.verdict == TermVerdict::kOk && !c.cp932.empty()) {
      EXPECT_EQ(check.cp932, c.cp932) << c.name;
    }
    if (c.verdict == TermVerdict::kUnmappable) {
      EXPECT_EQ(check.unmappable, c.unmappable) << c.name;
    }
  }
  TermCheck full = TermBoxCheck(two_byte_39 + "a");
  EXPECT_EQ(full.cp932.size(), kMaxTermBytes);
  EXPECT_EQ(TermBoxCheck(two_byte_39 + "ab").byte_count, 80u);
}

TEST(OutsideTermTextTest, FirstLineWithSpacesCut) {
  struct Case {
    const char* text;
    const char* term;
  } cases[] = {
      {"abc", "abc"},
      {"  abc\t ", "abc"},
      {"\xE3\x80\x80\xE7\xAB\x9C\xE3\x80\x80 ", "\xE7\xAB\x9C"},  // U+3000 竜 U+3000
      {"one\ntwo", "one"},
      {"one\r\ntwo", "one"},
      {"one\rtwo", "one"},
      {"\n \r\n  two  \nthree", "two"},
      {"a b", "a b"},
      {"", ""},
      {" \n\t\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(OutsideTermText(c.text), c.term) << c.text;
}

TEST(JapaneseCharacterTest, KanaKanjiAndFullWidthForms) {
  for (char32_t c : {U'あ', U'ゞ', U'ア', U'ー', U'ㇰ', U'ｱ', U'ﾟ', U'竜', U'々', U'〆', U'〇',
                     U'㐀', U'\U00020B9F', U'Ａ', U'！', U'～', U'\uF929'}) {
    EXPECT_TRUE(IsJapaneseCharacter(c)) << static_cast<std::uint32_t>(c);
  }
  // U+FF61 lies in the same half-width block as the kana accepted above, so the block as a whole
  // cannot be the test. Punctuation and the ideographic space do not count as Japanese.
  for (char32_t c : {U'a', U'é', U'Ж', U'、', U'。', U'「', U'\u3000', U'｡', U'\uFFFD', U'한'}) {
    EXPECT_FALSE(IsJapaneseCharacter(c)) << static_cast<std::uint32_t>(c);
  }
  EXPECT_TRUE(HoldsJapanese("see \xE7\xAB\x9C"));
  EXPECT_FALSE(HoldsJapanese("see\xFF\xE3\x80\x82"));  // a stray byte and 。
}

TEST(WatchedClipboardTermTest, OneJapaneseLineThatTheBoxTakes) {
  std::string long_kana;
  // 40 characters of 2 bytes each in code page 932 give 80, one over the limit.
  for (int i = 0; i < 40; ++i) long_kana += "\xE3\x81\x82";
  struct Case {
    const char* name;
    std::string text;
    TermVerdict verdict;
  } cases[] = {
      {"a word", "\xE7\xAB\x9C\xE4\xBB\x99\xE6\xA9\x8B", TermVerdict::kOk},  // 竜仙橋
      {"copied with its line end", "\xE3\x81\x82\r\n", TermVerdict::kOk},
      {"latin only", "hello", TermVerdict::kEmpty},
      {"a passage of lines", "\xE3\x81\x82\n\xE3\x81\x84", TermVerdict::kEmpty},
      {"over 79 bytes", long_kana, TermVerdict::kTooLong},
      {"no code page 932 form", "\xE3\x81\x82\xF0\x9F\x98\x80", TermVerdict::kUnmappable},
      {"empty", "", TermVerdict::kEmpty},
  };
  for (const Case& c : cases) EXPECT_EQ(WatchedClipboardTerm(c.text).verdict, c.verdict) << c.name;
  EXPECT_EQ(WatchedClipboardTerm(" \xE3\x81\x82 ").cp932, "\x82\xA0");
}

TEST(OwnClipboardTextTest, OwnCopyUntilAnotherTextArrives) {
  OwnClipboardText own;
  EXPECT_FALSE(own.IsOwn("x"));  // nothing copied yet
  own.Remember("\xE7\xAB\x9C");
  EXPECT_TRUE(own.IsOwn("\xE7\xAB\x9C"));
  EXPECT_TRUE(own.IsOwn("\xE7\xAB\x9C"));  // told twice of one change
  // Asking changes the state: a text that differs drops the remembered one, so the expectation
  // after this one holds only because of this call.
  EXPECT_FALSE(own.IsOwn("other"));
  // The same text again, now from another program.
  EXPECT_FALSE(own.IsOwn("\xE7\xAB\x9C"));
}

}  // namespace
}  // namespace zek
