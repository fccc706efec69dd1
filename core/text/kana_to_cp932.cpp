/*
 * Converts UTF-8 one character at a time: ASCII passes through as one byte, kana codes are
 * computed from their offset in the Unicode range, and the few others come from a table. The first
 * ill-formed or unmapped character ends the conversion, and the output so far is dropped.
 */
#include "core/text/kana_to_cp932.h"

#include <cstdint>

#include "core/text/utf8.h"

namespace zek {
namespace {

// Code page 932 holds the kana in Unicode's order: hiragana from 829F on
// without a gap, katakana from 8340 on, skipping the trail byte 7F.
constexpr char32_t kFirstHiragana = U'ぁ';
constexpr char32_t kLastHiragana = U'ん';
constexpr std::uint16_t kHiraganaBase = 0x829F;
constexpr char32_t kFirstKatakana = U'ァ';
constexpr char32_t kLastKatakana = U'ヶ';

struct Mapped {
  char32_t code_point;
  std::uint16_t code;
};
constexpr Mapped kOthers[] = {
    {U'・', 0x8145},
    {U'ー', 0x815B},
    {U'来', 0x9788},
    {U'行', 0x8D73},
};

std::uint16_t Code(char32_t c) {
  if (c >= kFirstHiragana && c <= kLastHiragana) {
    return static_cast<std::uint16_t>(kHiraganaBase + (c - kFirstHiragana));
  }
  if (c >= kFirstKatakana && c <= kLastKatakana) {
    unsigned trail = 0x40 + static_cast<unsigned>(c - kFirstKatakana);
    // Trail byte 7F is skipped: ム, 0x3F after ァ, moves from 7F to 80 and becomes 8380, while ミ
    // just before it stays 837E.
    if (trail >= 0x7F) ++trail;
    return static_cast<std::uint16_t>(0x8300 + trail);
  }
  for (const Mapped& m : kOthers) {
    if (m.code_point == c) return m.code;
  }
  // 0 can stand for "no code" because the lowest mapped code is 0x8145.
  return 0;
}

}  // namespace

std::optional<std::string> KanaToCp932(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    Utf8Char ch = DecodeUtf8(utf8, at);
    if (!ch.well_formed) return std::nullopt;
    at += ch.size;
    if (ch.code_point < 0x80) {
      out += static_cast<char>(ch.code_point);
      continue;
    }
    std::uint16_t code = Code(ch.code_point);
    if (code == 0) return std::nullopt;
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
  }
  return out;
}

}  // namespace zek
