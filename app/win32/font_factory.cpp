#include "app/win32/font_factory.h"

#include "app/win32/texts.h"
#include "frontend/dialog_units.h"

namespace zek::win32 {

std::int32_t MakeFontCharacterHeight(HWND window, std::int32_t size) {
  // The device context is got in every case, as the display's resolution is
  // the window's.
  HDC dc = GetDC(window);
  std::int32_t points = size;
  std::int32_t dpi = kNegativeSizeDpi;
  if (size < 0) {
    points = -size;
  } else {
    dpi = GetDeviceCaps(dc, LOGPIXELSY);
  }
  std::int32_t height = ::MulDiv(points, dpi, 72);
  ReleaseDC(window, dc);
  return height;
}

HFONT MakeFont(HWND window, const char* face, std::int32_t size, std::int32_t weight) {
  if (face == nullptr || lstrlenA(face) == 0) face = texts::kDefaultFace;
  // A negative height asks for the character (em) height, not the cell.
  return CreateFontA(-MakeFontCharacterHeight(window, size), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                     SHIFTJIS_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DEFAULT_QUALITY,
                     FIXED_PITCH | FF_ROMAN, face);
}

}  // namespace zek::win32
