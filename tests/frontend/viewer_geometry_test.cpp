#include "frontend/viewer_geometry.h"

#include <gtest/gtest.h>

namespace zek {
namespace {

constexpr ViewerMetrics kMetrics{22, 32, 16};  // extra_width, extra_height, h
constexpr ScreenArea kScreen{0, 0, 1024, 768};

TEST(PlaceViewerTest, Cases) {
  struct Case {
    const char* name;
    std::int32_t x, y;
    std::uint32_t rows, MxL;
    ScreenArea screen;
    WindowBox box;
  } cases[] = {
      // W = 22 + 40 × 16 = 662; 10 lines shown give 11 rows: 32 + 11 × 16.
      {"fits", 10, 20, 11, 0, kScreen, {10, 20, 662, 208}},
      {"MxL limits", 10, 20, 11, 5, kScreen, {10, 20, 662, 112}},
      {"MxL above the rows", 10, 20, 11, 50, kScreen, {10, 20, 662, 208}},
      {"MxL 4294967295 is no limit", 10, 20, 11, 4294967295u, kScreen, {10, 20, 662, 208}},
      {"pulled left to the right edge", 500, 20, 11, 0, kScreen, {1024 - 662, 20, 662, 208}},
      // Never wider than the screen: 22 + 18 steps of 2 × 16 = 598.
      {"wider than the screen: narrowed in steps, pulled left",
       50,
       20,
       11,
       0,
       {0, 0, 600, 768},
       {600 - 598, 20, 598, 208}},
      {"exactly the screen's width", 50, 20, 11, 0, {0, 0, 662, 768}, {0, 20, 662, 208}},
      {"not even the frame fits", 5, 20, 11, 0, {0, 0, 20, 768}, {0, 20, 20, 208}},
      // 768 - 600 = 168: rows while 600 + 32 + 16 n < 768, so n = 8 (760).
      {"rows taken away", 0, 600, 100, 0, kScreen, {0, 600, 662, 160}},
      // Bottom exactly at Y is not "above" it: one row more comes off.
      {"bottom at Y",
       0,
       768 - 32 - 16 * 5,
       5,
       0,
       kScreen,
       {0, 768 - 32 - 16 * 5, 662, 32 + 16 * 4}},
      {"one row never fits: pulled up", 0, 760, 9, 0, kScreen, {0, 768 - 48, 662, 48}},
      {"taller than the screen: top", 0, 10, 3, 0, {0, 0, 1024, 40}, {0, 0, 662, 48}},
      // The available area of a second screen or below a panel.
      {"screen with an origin",
       1900,
       1000,
       100,
       0,
       {1280, 30, 2560, 1024},
       {2560 - 662, 1024 - (32 + 16), 662, 48}},
      // 61 lines and the row below them on a work area 1000 high: rows
      // while 19 + 32 + 16 n < 1000, so n = 59 (bottom 995).
      {"tall entry below the top", 4, 19, 62, 0, {0, 0, 1280, 1000}, {4, 19, 662, 976}},
      // 220 wide: 22 + 6 steps of 32 = 214.
      {"narrow area with an origin",
       1400,
       40,
       2,
       0,
       {1280, 30, 1500, 1024},
       {1500 - 214, 40, 214, 64}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceViewer(c.x, c.y, c.rows, c.MxL, kMetrics, c.screen), c.box) << c.name;
  }
}

TEST(ViewerAreaTest, WorkAreaUnlessNoneIsKnown) {
  struct Case {
    const char* name;
    ScreenArea work, want;
  } cases[] = {
      {"whole screen", {0, 0, 1280, 1024}, {0, 0, 1280, 1024}},
      {"below a panel, on a second screen", {1280, 30, 2560, 1024}, {1280, 30, 2560, 1024}},
      {"none", {}, kFallbackScreen},
      {"no height", {0, 500, 1280, 500}, kFallbackScreen},
      {"inverted", {1280, 0, 0, 1024}, kFallbackScreen},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ViewerArea(c.work), c.want) << c.name;
  }
}

TEST(SnapSizingTest, DraggedEdgeGivesWay) {
  // Width 22 + 2 × 16 × 10 + 5, height 32 + 16 × 7 + 3.
  const EdgeRect proposed{100, 200, 100 + 22 + 320 + 5, 200 + 32 + 112 + 3};
  struct Case {
    SizingEdge edge;
    EdgeRect snapped;
  } cases[] = {
      {SizingEdge::kRight, {100, 200, 447 - 5, 347}},
      {SizingEdge::kLeft, {105, 200, 447, 347}},
      {SizingEdge::kTop, {100, 203, 447, 347}},
      {SizingEdge::kBottom, {100, 200, 447, 344}},
      {SizingEdge::kTopLeft, {105, 203, 447, 347}},
      {SizingEdge::kTopRight, {100, 203, 442, 347}},
      {SizingEdge::kBottomLeft, {105, 200, 447, 344}},
      {SizingEdge::kBottomRight, {100, 200, 442, 344}},
  };
  for (const Case& c : cases) {
    EdgeRect r = proposed;
    SnapSizing(c.edge, r, 22, 32, 32, 16);
    EXPECT_EQ(r, c.snapped) << static_cast<int>(c.edge);
  }
}

TEST(SnapSizingTest, RemainderKeepsTheSignOfASmallWindow) {
  // Narrower than extra_width: the remainder is negative, so the edge moves
  // outward to extra_width itself.
  EdgeRect r{0, 0, 12, 20};
  SnapSizing(SizingEdge::kBottomRight, r, 22, 32, 32, 16);
  EXPECT_EQ(r, (EdgeRect{0, 0, 22, 32}));
}

TEST(SnapSizingTest, ZeroStepSnapsNothing) {
  EdgeRect r{0, 0, 333, 333};
  SnapSizing(SizingEdge::kBottomRight, r, 22, 32, 0, 0);
  EXPECT_EQ(r, (EdgeRect{0, 0, 333, 333}));
}

TEST(WholeDeviceRowHeightTest, Cases) {
  struct Case {
    std::int32_t line_height;
    double scale;
    std::int32_t row;
  } cases[] = {
      {18, 1.0, 18},   // whole scales take the line height as it is
      {21, 2.0, 21},   //
      {18, 1.5, 18},   // 27 device pixels
      {21, 1.5, 22},   // 31.5 would cut rows in half: 33
      {18, 1.25, 20},  // 22.5, 23.75: 25
      {16, 1.25, 16},  // 20
      {17, 1.75, 20},  // 35
      {18, 1.1, 20},   // 22
      // No whole height within kMaxRowPadding: the line height stays.
      {18, 1.333, 18},
      {18, 0.0, 18},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WholeDeviceRowHeight(c.line_height, c.scale), c.row)
        << c.line_height << " at " << c.scale;
  }
}

TEST(FitOnScreenTest, Cases) {
  struct Case {
    const char* name;
    WindowBox wanted;
    ScreenArea screen;
    WindowBox fitted;
  } cases[] = {
      {"fits: stays", {100, 50, 300, 200}, kScreen, {100, 50, 300, 200}},
      {"exactly the screen", {0, 0, 1024, 768}, kScreen, {0, 0, 1024, 768}},
      // The title bar above the screen's top: the box comes down to it.
      {"above the top", {100, -20, 300, 200}, kScreen, {100, 0, 300, 200}},
      {"left of the left", {-40, 50, 300, 200}, kScreen, {0, 50, 300, 200}},
      {"past the bottom right", {900, 700, 300, 200}, kScreen, {724, 568, 300, 200}},
      // Larger than the screen: its top-left corner on the screen.
      {"taller than the screen", {10, 500, 300, 900}, kScreen, {10, 0, 300, 900}},
      {"wider than the screen", {-5, 10, 2000, 100}, kScreen, {0, 10, 2000, 100}},
      // The available area below a panel, on a second screen.
      {"area with an origin", {1200, 10, 300, 200}, {1280, 30, 2560, 1024}, {1280, 30, 300, 200}},
      {"far corner of an area with an origin",
       {2500, 1000, 300, 200},
       {1280, 30, 2560, 1024},
       {2260, 824, 300, 200}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitOnScreen(c.wanted, c.screen), c.fitted) << c.name;
  }
}

TEST(CentreOverTest, CentresAndRoundsDown) {
  EXPECT_EQ(CentreOver({100, 200, 400, 300}, 200, 100), (WindowBox{200, 300, 200, 100}));
  // Larger than the owner: it reaches out past the owner's top-left.
  EXPECT_EQ(CentreOver({0, 0, 200, 100}, 401, 301), (WindowBox{-101, -101, 401, 301}));
}

TEST(PlaceViewerBesideTest, RightOfTheOwnerElseLeftElseAtTheScreensEdge) {
  // Viewers 662 wide (kMetrics); 11 rows are 208 high.
  struct Case {
    const char* name;
    WindowBox owner;
    ScreenArea screen;
    WindowBox box;
  } cases[] = {
      {"right", {0, 0, 600, 300}, {0, 0, 1920, 1080}, {600, 0, 662, 208}},
      {"exactly up to the right edge", {0, 0, 600, 300}, {0, 0, 1262, 1080}, {600, 0, 662, 208}},
      {"left", {1000, 50, 600, 300}, {0, 0, 1920, 1080}, {1000 - 662, 50, 662, 208}},
      {"left on a screen with an origin",
       {2000, 50, 600, 300},
       {1280, 0, 2900, 1080},
       {2000 - 662, 50, 662, 208}},
      {"neither: the screen's right edge", {200, 0, 600, 300}, kScreen, {1024 - 662, 0, 662, 208}},
      {"owner past the right edge", {900, 0, 600, 300}, kScreen, {900 - 662, 0, 662, 208}},
      // 700 + 32 + 16 n < 768: two rows.
      {"low owner: rows taken away", {0, 700, 300, 60}, kScreen, {300, 700, 662, 64}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceViewerBeside(c.owner, 11, 0, kMetrics, c.screen), c.box) << c.name;
  }
}

}  // namespace
}  // namespace zek
