// Text for the system's wide (UTF-16) calls: a viewer's text box, whose
// character positions must be known to mark spans in it, the clipboard's
// Unicode text and the status line's run summary, which code page 932 cannot
// hold, and what comes from outside (the command line, the clipboard). The
// conversions themselves are platform/cp932.h's.
//
// Any thread.
#ifndef ZEK_APP_WIN32_WIDE_TEXT_H_
#define ZEK_APP_WIN32_WIDE_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zek::win32 {

// Code page 932 text as UTF-16, and where each byte's character went.
struct WideText {
  std::wstring text;
  // unit_at[i]: the index in `text` of the character that byte i of the
  // source begins; unit_at[size] is text.size(). For a trail byte, the
  // index of its character.
  std::vector<std::size_t> unit_at;
};

// A character at a time, as code page 932 steps (a lead byte takes the byte
// after it), so every source character has its own units: each byte range
// on characters maps to the units shown for exactly those characters.
WideText WideFromCp932(std::string_view cp932);

// UTF-8 as UTF-16; a malformed sequence becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);

// UTF-16 (the command line, the clipboard, a handed-over term) as UTF-8; a
// lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace zek::win32

#endif  // ZEK_APP_WIN32_WIDE_TEXT_H_
