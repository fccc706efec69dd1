/*
 * Scales integers for fonts and dialog layout with one rounding division: the point and dialog
 * unit conversions reach it through MulDiv, while FontPixelHeight keeps the 64-bit quotient.
 */
#include "frontend/dialog_units.h"

#include <limits>

namespace zek {
namespace {

// Rounds n ÷ d to the nearest integer, halves away from zero. REQUIRES: d != 0.
std::int64_t DivideRounded(std::int64_t n, std::int64_t d) {
  bool negative = (n < 0) != (d < 0);
  // |n| ≤ 2^62 here, so the magnitudes do not overflow.
  std::uint64_t un = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  std::uint64_t ud = d < 0 ? 0 - static_cast<std::uint64_t>(d) : static_cast<std::uint64_t>(d);
  // Half the divisor is added before the truncating division, on magnitudes: -7 ÷ 2 gives (7 + 1)
  // / 2 = 4, then -4.
  std::uint64_t q = (un + ud / 2) / ud;
  return negative ? -static_cast<std::int64_t>(q) : static_cast<std::int64_t>(q);
}

}  // namespace

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
  if (c == 0) return -1;
  std::int64_t r = DivideRounded(static_cast<std::int64_t>(a) * b, c);
  if (r > std::numeric_limits<std::int32_t>::max() ||
      r < std::numeric_limits<std::int32_t>::min()) {
    return -1;
  }
  return static_cast<std::int32_t>(r);
}

std::int64_t FontPixelHeight(std::int32_t size, std::int32_t dpi) {
  std::int64_t points = size;
  std::int64_t resolution = dpi;
  if (size < 0) {
    points = -points;  // 64 bits: -INT_MIN fits
    resolution = kNegativeSizeDpi;
  }
  // 72 points make an inch: size 9 at 96 dpi gives 12.
  return DivideRounded(points * resolution, 72);
}

std::int32_t PointsFromPixelHeight(std::int32_t height, std::int32_t dpi) {
  // A height of -16 at 96 dpi gives -12, returned as 12.
  std::int32_t points = MulDiv(height, 72, dpi);
  return points < 0 ? -points : points;
}

DialogBaseUnits MakeDialogBaseUnits(std::int32_t advance_of_52_letters, std::int32_t height) {
  // Rounds the average in whole numbers: an advance of 390 averages 7.5, and (15 + 1) / 2 gives 8.
  return {(advance_of_52_letters / 26 + 1) / 2, height};
}

std::int32_t DluToPixelsX(std::int32_t units, const DialogBaseUnits& base) {
  return MulDiv(units, base.cx, 4);
}

std::int32_t DluToPixelsY(std::int32_t units, const DialogBaseUnits& base) {
  return MulDiv(units, base.cy, 8);
}

}  // namespace zek
