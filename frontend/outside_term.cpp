/*
 * Turns UTF-8 text into a checked term or a verdict that says why not. OutsideTermText only picks
 * and trims a line, so its result still needs TermBoxCheck, while WatchedClipboardTerm trims,
 * filters and checks in one call. OwnClipboardText holds the only state kept between calls; the
 * checks do not consult it, so the caller must ask it.
 */
#include "frontend/outside_term.h"

#include "core/text/utf8.h"
#include "platform/cp932.h"

namespace zek {
namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";  // U+3000

// The length of the space at `text`'s start (0: none).
std::size_t SpaceAt(std::string_view text) {
  if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) return 1;
  return text.starts_with(kIdeographicSpace) ? kIdeographicSpace.size() : 0;
}

std::size_t SpaceBefore(std::string_view text) {
  if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) return 1;
  return text.ends_with(kIdeographicSpace) ? kIdeographicSpace.size() : 0;
}

// Each pass drops one space or break from an end, so mixed runs such as a tab, U+3000 and a blank
// go in any order. The result is a view into the caller's text.
std::string_view TrimSpaces(std::string_view text, bool line_breaks_too) {
  auto is_break = [&](char c) { return line_breaks_too && (c == '\n' || c == '\r'); };
  for (;;) {
    std::size_t n = SpaceAt(text);
    if (n == 0 && !text.empty() && is_break(text.front())) n = 1;
    if (n == 0) break;
    text.remove_prefix(n);
  }
  for (;;) {
    std::size_t n = SpaceBefore(text);
    if (n == 0 && !text.empty() && is_break(text.back())) n = 1;
    if (n == 0) break;
    text.remove_suffix(n);
  }
  return text;
}

}  // namespace

TermCheck TermBoxCheck(std::string_view utf8) {
  TermCheck check;
  if (utf8.empty()) return check;
  if (utf8.find('\0') != std::string_view::npos) {
    check.verdict = TermVerdict::kUnmappable;
    check.unmappable = U'\0';
    return check;
  }
  Cp932Result converted = Utf8ToCp932(utf8);
  if (converted.status != Cp932Status::kOk) {
    check.verdict = TermVerdict::kUnmappable;
    check.unmappable =
        converted.status == Cp932Status::kUnmappable ? converted.unmappable : kReplacementCharacter;
    return check;
  }
  // Set for a term that passes too. A term that is too long leaves cp932 empty, so no cut term
  // gets out.
  check.byte_count = converted.bytes.size();
  if (converted.bytes.size() > kMaxTermBytes) {
    check.verdict = TermVerdict::kTooLong;
    return check;
  }
  check.verdict = TermVerdict::kOk;
  check.cp932 = std::move(converted.bytes);
  return check;
}

std::string_view OutsideTermText(std::string_view utf8) {
  while (!utf8.empty()) {
    const std::size_t end = utf8.find_first_of("\r\n");
    std::string_view line = TrimSpaces(utf8.substr(0, end), false);
    if (!line.empty() || end == std::string_view::npos) return line;
    // Drops one break byte only: after CR LF the LF is left, reads as an empty line on the next
    // pass and is skipped.
    utf8.remove_prefix(end + 1);
  }
  return utf8;
}

bool IsJapaneseCharacter(char32_t c) {
  return (c >= 0x3005 && c <= 0x3007) ||  // 々 〆 〇
         (c >= 0x3041 && c <= 0x309F) ||  // hiragana
         (c >= 0x30A0 && c <= 0x30FF) ||  // katakana, ー
         (c >= 0x31F0 && c <= 0x31FF) ||  // katakana for Ainu
         (c >= 0x3400 && c <= 0x4DBF) ||  // ideographs, extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||  // unified ideographs
         (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
         (c >= 0xFF01 && c <= 0xFF5E) ||  // full-width ASCII
         (c >= 0xFF66 && c <= 0xFF9F) ||  // half-width katakana
         (c >= 0x20000 && c <= 0x3FFFF);  // ideographs, planes 2 and 3
}

bool HoldsJapanese(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Char c = DecodeUtf8(utf8, i);
    if (c.well_formed && IsJapaneseCharacter(c.code_point)) return true;
    i += c.size;
  }
  return false;
}

TermCheck WatchedClipboardTerm(std::string_view utf8) {
  const std::string_view text = TrimSpaces(utf8, true);
  // Tested after trimming, so one line copied with its final CR LF still passes.
  if (text.find_first_of("\r\n") != std::string_view::npos || !HoldsJapanese(text)) {
    return TermCheck{};
  }
  return TermBoxCheck(text);
}

void OwnClipboardText::Remember(std::string_view utf8) {
  text_ = utf8;
  held_ = true;
}

// Asking changes the state: after Remember of A, A stays own however often it arrives, but one
// different text clears held_, and a later A is not own until Remember runs again.
bool OwnClipboardText::IsOwn(std::string_view utf8) {
  if (held_ && utf8 == text_) return true;
  held_ = false;
  return false;
}

}  // namespace zek
