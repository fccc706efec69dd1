/*
 * Checks the integer arithmetic that turns font sizes and dialog units into pixels. The tests call
 * pure functions on worked numbers: a rounding multiply-divide, font height from size and dpi, the
 * way back to points, and base units measured from text. They share no state.
 */
#include "frontend/dialog_units.h"

#include <gtest/gtest.h>

#include <climits>

namespace zek {
namespace {

// Halves go away from zero on both sides: 1 * 3 / 2 gives 2 and -1 * 3 / 2 gives -2. A zero
// divisor or a quotient outside 32 bits gives -1, while a product that is too wide is fine as long
// as the quotient fits.
TEST(MulDivTest, RoundsHalvesAwayFromZero) {
  struct Case {
    std::int32_t a, b, c, r;
  } cases[] = {
      {9, 96, 72, 12},
      {10, 96, 72, 13},
      {11, 96, 72, 15},
      {12, 120, 72, 20},
      {1, 3, 2, 2},
      {-1, 3, 2, -2},
      {1, -3, 2, -2},
      {5, 1, -2, -3},
      {13, 72, 96, 10},
      {15, 72, 96, 11},
      {1, 1, 0, -1},
      {INT_MAX, 2, 1, -1},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {INT_MIN, 1, 1, INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.r) << c.a << " " << c.b << " " << c.c;
  }
}

// A positive size scales with the dpi: 9 * 120 / 72 = 15. A negative size uses its magnitude at 96
// dpi whatever dpi is passed, so -12 at 144 gives 12 * 96 / 72 = 16.
TEST(FontPixelHeightTest, WorkedValues) {
  struct Case {
    std::int32_t size, dpi;
    std::int64_t height;
  } cases[] = {
      {9, 96, 12},
      {10, 96, 13},
      {11, 96, 15},
      {12, 96, 16},
      {9, 120, 15},
      {12, 120, 20},
      {-9, 120, 12},
      {-12, 144, 16},
      {0, 120, 0},
      // Stored sizes no dialog writes: no overflow, the caller clamps.
      {INT_MAX, 96, 2863311529LL},
      {INT_MIN, 300, 2863311531LL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FontPixelHeight(c.size, c.dpi), c.height) << c.size << " " << c.dpi;
  }
}

TEST(PointsFromPixelHeightTest, RoundTripsAtNinetySixDpi) {
  EXPECT_EQ(PointsFromPixelHeight(-13, 96), 10);
  EXPECT_EQ(PointsFromPixelHeight(15, 96), 11);
  for (std::int32_t size = 1; size < 100; ++size) {
    auto px = static_cast<std::int32_t>(FontPixelHeight(size, 96));
    EXPECT_EQ(PointsFromPixelHeight(-px, 96), size) << size;
  }
}

TEST(DialogUnitsTest, WindowsBaseUnits) {
  // 52 letters of 6 px: 312 / 26 = 12, (12 + 1) / 2 = 6.
  DialogBaseUnits b = MakeDialogBaseUnits(312, 12);
  EXPECT_EQ(b.cx, 6);
  EXPECT_EQ(b.cy, 12);
  EXPECT_EQ(DluToPixelsX(255, b), 383);  // 382.5 rounds up
  EXPECT_EQ(DluToPixelsY(127, b), 191);  // 190.5
  EXPECT_EQ(DluToPixelsX(46, b), 69);
  EXPECT_EQ(DluToPixelsY(13, b), 20);  // 19.5
  // Average advance 7.5 rounds to 8 (Windows rounds the average).
  EXPECT_EQ(MakeDialogBaseUnits(390, 15).cx, 8);
  // 389 / 26 truncates to 14, and (14 + 1) / 2 is 7.
  EXPECT_EQ(MakeDialogBaseUnits(389, 15).cx, 7);
}

}  // namespace
}  // namespace zek
