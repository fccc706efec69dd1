// MakeFont: every font the Win32 program makes itself (the status line's,
// a viewer's text font and its measuring font): fixed pitch, Shift_JIS, sized
// in points for the display the window lies on. The dialog templates' own
// font comes from the templates.
//
// UI thread only. The caller owns the font and deletes it (DeleteObject).
#ifndef ZEK_APP_WIN32_FONT_FACTORY_H_
#define ZEK_APP_WIN32_FONT_FACTORY_H_

#include <windows.h>

#include <cstdint>
#include <string>

namespace zek::win32 {

// `face` null or empty: the default face "ＭＳ ゴシック". `size` ≥ 0: points at
// the display's LOGPIXELSY; below 0: -size points at 96 dots per inch.
// Null when the system cannot make the font.
HFONT MakeFont(HWND window, const char* face, std::int32_t size, std::int32_t weight);

// The character height MakeFont asks for (CreateFontA gets minus this).
std::int32_t MakeFontCharacterHeight(HWND window, std::int32_t size);

// The family name of the face the system shows for MakeFont's `face`
// (null or empty: the default face), which differs from `face` where the
// system stands another face in for it: the name the font chooser lists.
// `face` itself when the system cannot tell.
std::string ShownFace(HWND window, const char* face);

}  // namespace zek::win32

#endif  // ZEK_APP_WIN32_FONT_FACTORY_H_
