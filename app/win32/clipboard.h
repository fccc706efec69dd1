// Putting text from the result list on the clipboard: Unicode text, and the
// same code page 932 bytes as plain text for programs that take only that.
//
// UI thread only.
#ifndef ZEK_APP_WIN32_CLIPBOARD_H_
#define ZEK_APP_WIN32_CLIPBOARD_H_

#include <windows.h>

#include <string_view>

namespace zek::win32 {

// Replaces the clipboard's contents with `cp932`, owned by `owner`; false
// when the clipboard could not be had.
bool PutTextOnClipboard(HWND owner, std::string_view cp932);

}  // namespace zek::win32

#endif  // ZEK_APP_WIN32_CLIPBOARD_H_
