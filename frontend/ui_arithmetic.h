// Number rules of the windows: MulDiv, font heights, dialog units, the result
// list's column widths and the settings dialog's row-limit box.
// Pure functions; any thread.
#ifndef ZEK_CORE_VIEWER_UI_ARITHMETIC_H_
#define ZEK_CORE_VIEWER_UI_ARITHMETIC_H_

#include <cstdint>
#include <string>
#include <string_view>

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

// The result list's column widths for a client width of w pixels: about 55
// and 40 per cent (w × 1000 ÷ 1818 and w × 1000 ÷ 2500, rounded down).
std::int32_t WordColumnWidth(std::int32_t w);
std::int32_t FileColumnWidth(std::int32_t w);

// The row-limit box: the box text cut to kRowLimitTextBytes, read as an
// unsigned decimal number: leading white space skipped, one sign, digits up
// to the first other byte; no digits give 0; a minus sign gives the two's
// complement in 32 bits ("-1" gives 4294967295).
inline constexpr std::size_t kRowLimitTextBytes = 9;
std::uint32_t ParseRowLimit(std::string_view box_text);
// MxL as "%u".
std::string FormatRowLimit(std::uint32_t MxL);

}  // namespace zek

#endif  // ZEK_CORE_VIEWER_UI_ARITHMETIC_H_
