// Windows' own arithmetic for toolkits that do not have it: MulDiv, the
// character height of a font size in points, and dialog units. The Qt
// program lays its dialogs out and sizes its fonts with these; the Win32
// program gets the same from the system (MulDiv, dialog templates, GDI).
// Pure functions; any thread.
#ifndef ZEK_FRONTEND_DIALOG_UNITS_H_
#define ZEK_FRONTEND_DIALOG_UNITS_H_

#include <cstdint>

namespace zek {

// a × b ÷ c with a 64-bit product, rounded to the nearest integer, halves
// away from zero; -1 when c is 0 or the result does not fit 32 bits (as
// Windows' MulDiv).
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

// The resolution a negative font size is taken at, whatever the display.
inline constexpr std::int32_t kNegativeSizeDpi = 96;

// The character height in pixels of a font of `size` points: size ≥ 0 at the
// display's vertical `dpi`, size < 0 as -size points at 96 dots per inch. 0
// asks for the toolkit's default. Computed in 64 bits, so INT_MIN and
// INT_MAX give large heights, never an overflow; the caller clamps.
std::int64_t FontPixelHeight(std::int32_t size, std::int32_t dpi);

// The size in points the font chooser hands back for a character height:
// MulDiv(height, 72, dpi), made positive.
std::int32_t PointsFromPixelHeight(std::int32_t height, std::int32_t dpi);

// Dialog base units of a dialog font, as Windows computes them: cx is the
// average advance of the 52 letters A-Z and a-z rounded to the nearest pixel,
// cy the font's height. A horizontal dialog unit is cx / 4 pixels, a vertical
// one cy / 8.
struct DialogBaseUnits {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
};
DialogBaseUnits MakeDialogBaseUnits(std::int32_t advance_of_52_letters, std::int32_t height);
std::int32_t DluToPixelsX(std::int32_t units, const DialogBaseUnits& base);
std::int32_t DluToPixelsY(std::int32_t units, const DialogBaseUnits& base);

}  // namespace zek

#endif  // ZEK_FRONTEND_DIALOG_UNITS_H_
