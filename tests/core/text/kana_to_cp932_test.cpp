#include "core/text/kana_to_cp932.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text/utf8.h"
#include "platform/cp932.h"

namespace zek {
namespace {

// Held to the platform's converter, character by character.
TEST(KanaToCp932Test, AgreesWithThePlatformConverter) {
  std::u32string chars = U"・ー来行連用未然受身使役可能意志命令";
  for (char32_t c = U'ぁ'; c <= U'ん'; ++c) chars += c;
  for (char32_t c = U'ァ'; c <= U'ヶ'; ++c) chars += c;
  for (char32_t c = 0x20; c < 0x7F; ++c) chars += c;
  std::string all;
  for (char32_t c : chars) {
    std::string utf8;
    AppendUtf8(utf8, c);
    all += utf8;
    Cp932Result expected = Utf8ToCp932(utf8);
    ASSERT_EQ(expected.status, Cp932Status::kOk);
    EXPECT_EQ(KanaToCp932(utf8), expected.bytes) << utf8;
  }
  EXPECT_EQ(KanaToCp932(all), Utf8ToCp932(all).bytes);
}

TEST(KanaToCp932Test, RefusesWhatItDoesNotKnow) {
  EXPECT_EQ(KanaToCp932(""), "");
  EXPECT_EQ(KanaToCp932("辞書"), std::nullopt);  // code page 932 has them; the mapping does not
  EXPECT_EQ(KanaToCp932("か\xE3\x81"), std::nullopt);  // a cut character
  EXPECT_EQ(KanaToCp932("\xC0\xAF"), std::nullopt);    // overlong
  EXPECT_EQ(KanaToCp932("ゔ"), std::nullopt);          // past ん
}

}  // namespace
}  // namespace zek
