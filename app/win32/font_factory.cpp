#include "app/win32/font_factory.h"

#include <cstring>
#include <memory>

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

std::string ShownFace(HWND window, const char* face) {
  if (face == nullptr || lstrlenA(face) == 0) face = texts::kDefaultFace;
  std::string shown = face;
  HFONT font = MakeFont(window, face, 12, FW_NORMAL);
  if (font == nullptr) return shown;
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, font);
  const UINT size = GetOutlineTextMetricsA(dc, 0, nullptr);
  if (size >= sizeof(OUTLINETEXTMETRICA)) {
    auto buffer = std::make_unique<char[]>(size);
    auto* metrics = reinterpret_cast<OUTLINETEXTMETRICA*>(buffer.get());
    if (GetOutlineTextMetricsA(dc, size, metrics) != 0) {
      // The name fields hold offsets from the record's start.
      const auto family = reinterpret_cast<std::uintptr_t>(metrics->otmpFamilyName);
      if (family > 0 && family < size) {
        const char* name = buffer.get() + family;
        const std::size_t length = strnlen(name, size - family);
        if (length > 0 && length < size - family) shown.assign(name, length);
      }
    }
  }
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  DeleteObject(font);
  return shown;
}

}  // namespace zek::win32
