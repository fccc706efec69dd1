/*
 * Turns code page 932 into UTF-16 through UTF-8, one character at a time, noting where each source
 * byte landed. The two UTF-8 helpers call the system twice: once for the length, once to fill a
 * string of that size.
 */
#include "app/win32/wide_text.h"

#include <windows.h>

#include "core/text/sjis.h"
#include "platform/cp932.h"

namespace zek::win32 {

WideText WideFromCp932(std::string_view cp932) {
  WideText out;
  out.text.reserve(cp932.size());
  out.unit_at.resize(cp932.size() + 1);
  for (std::size_t i = 0; i < cp932.size();) {
    const auto b = static_cast<unsigned char>(cp932[i]);
    // A lead byte in last place has no trail byte to take, so it goes alone.
    const std::size_t n = IsLeadByte(b) && i + 1 < cp932.size() ? 2 : 1;
    const std::size_t unit = out.text.size();
    if (b < 0x80) {
      out.text.push_back(static_cast<wchar_t>(b));
    } else {
      out.text += WideFromUtf8(Cp932ToUtf8(cp932.substr(i, n)));
    }
    // "A" and then a pair that becomes one unit give 0, 1, 1, and the end entry 2.
    for (std::size_t k = 0; k < n; ++k) out.unit_at[i + k] = unit;
    i += n;
  }
  out.unit_at[cp932.size()] = out.text.size();
  return out;
}

std::wstring WideFromUtf8(std::string_view utf8) {
  // The system call fails on a length of 0, so empty input returns before it.
  if (utf8.empty()) return std::wstring();
  const int size = static_cast<int>(utf8.size());
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), n);
  return out;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace zek::win32
