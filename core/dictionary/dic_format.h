// The dictionary text format as both readers see it: line cleaning, line
// kinds, link markers and the EntryLocator that names one entry.
//
// A file is code page 932 text read line by line with DicReadLine and a
// 1024-byte buffer. Each delivery is cleaned (a zero byte ends the text, one
// trailing LF is dropped) and classified by its first bytes:
//
//   "#headword (reading)"    headword line; the headword is byte 1 onwards
//   " ...... body text"      body line; the body text is byte 8 onwards
//   " .......★target"        link line: a body line whose bytes 8-9 are ★ ◆ →
//   anything else            other line (empty, "-", tab, full-width space...)
//
// Everything here is pure and thread-safe.
#ifndef ZEK_CORE_DICTIONARY_DIC_FORMAT_H_
#define ZEK_CORE_DICTIONARY_DIC_FORMAT_H_

#include <cstdint>
#include <string_view>

namespace zek {

enum class LineKind { kHeadword, kBody, kLink, kOther };

// Where the text of a body line begins, and of a link line's target.
inline constexpr std::size_t kBodyTextStart = 8;
inline constexpr std::size_t kLinkTargetStart = 10;

// The cleaned line of a delivery: up to its first zero byte, without the one
// line feed that ends a line break.
std::string_view CleanLine(const char* delivery);

// The three markers in bytes 8-9 of a link line (★ ◆ →).
bool IsSearchLinkMarker(unsigned char b1, unsigned char b2);
// The markers the viewer offers as link commands (★ ◆; → is not one).
bool IsViewerLinkMarker(unsigned char b1, unsigned char b2);

// Kind of a cleaned line; link lines are recognised with all three markers.
LineKind ClassifyLine(std::string_view line);

// The text a line carries: the headword (from byte 1), the body text (from
// byte 8, empty when shorter) or the link target (from byte 10).
inline std::string_view HeadwordOf(std::string_view line) { return line.substr(1); }
inline std::string_view BodyTextOf(std::string_view line) {
  return line.size() > kBodyTextStart ? line.substr(kBodyTextStart) : std::string_view();
}
inline std::string_view LinkTargetOf(std::string_view line) {
  return line.substr(kLinkTargetStart);
}

// Names one entry: the DicTable row index in the high 32 bits, the byte offset
// of the entry's headword line in the low 32 bits. (Sixty-four bits so that
// rows past 255 and offsets past 16 MiB name the right entry.)
using EntryLocator = std::uint64_t;

constexpr EntryLocator MakeEntryLocator(std::uint32_t row, std::uint32_t offset) {
  return (static_cast<EntryLocator>(row) << 32) | offset;
}
constexpr std::uint32_t LocatorRow(EntryLocator locator) {
  return static_cast<std::uint32_t>(locator >> 32);
}
constexpr std::uint32_t LocatorOffset(EntryLocator locator) {
  return static_cast<std::uint32_t>(locator & 0xFFFFFFFFu);
}

}  // namespace zek

#endif  // ZEK_CORE_DICTIONARY_DIC_FORMAT_H_
