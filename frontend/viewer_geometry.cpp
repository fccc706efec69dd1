#include "frontend/viewer_geometry.h"

#include <cmath>

namespace zek {

ScreenArea ViewerArea(const ScreenArea& work_area) {
  if (work_area.right <= work_area.left || work_area.bottom <= work_area.top) {
    return kFallbackScreen;
  }
  return work_area;
}

WindowBox PlaceViewer(std::int32_t x, std::int32_t y, std::uint32_t row_count, std::uint32_t MxL,
                      const ViewerMetrics& metrics, const ScreenArea& screen) {
  // 64-bit sums: the same values as the 32-bit arithmetic wherever that does
  // not overflow, and no undefined behaviour where it would.
  const std::int64_t h = metrics.line_height;
  std::int64_t width = metrics.extra_width + kViewerWidthInLines * h;
  // On a screen narrower than that (a high scale factor), a scroll bar and
  // title buttons past its edge are of no use: as many whole width steps as
  // fit, or the screen's width when not even the frame fits.
  const std::int64_t screen_width = std::int64_t{screen.right} - screen.left;
  if (width > screen_width) {
    const std::int64_t step = kViewerWidthStepInLines * h;
    const std::int64_t room = screen_width - metrics.extra_width;
    width = room >= 0 && step > 0 ? metrics.extra_width + room / step * step : screen_width;
  }
  std::int64_t left = x;
  if (left + width > screen.right) {
    left = screen.right - width >= screen.left ? screen.right - width : screen.left;
  }

  std::uint32_t rows = row_count;
  if (MxL != 0 && rows > MxL) rows = MxL;
  std::int64_t top = y;
  std::int64_t height = 0;
  for (;;) {
    height = metrics.extra_height + h * static_cast<std::int64_t>(rows);
    if (top + height < screen.bottom) break;
    if (--rows == 0) break;  // the height of one row stays
  }
  if (top + height > screen.bottom) {
    top = screen.bottom - height >= screen.top ? screen.bottom - height : screen.top;
  }
  return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
          static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}

WindowBox PlaceViewerBeside(const WindowBox& owner, std::uint32_t row_count, std::uint32_t MxL,
                            const ViewerMetrics& metrics, const ScreenArea& screen) {
  const std::int64_t owner_right = std::int64_t{owner.x} + owner.width;
  // Its width is PlaceViewer's wherever it starts: placed at the right
  // first, it shows whether it fits there.
  const std::int32_t right_x =
      owner_right > screen.right ? screen.right : static_cast<std::int32_t>(owner_right);
  const WindowBox right = PlaceViewer(right_x, owner.y, row_count, MxL, metrics, screen);
  if (right.x >= owner_right) return right;
  const std::int64_t left_x = std::int64_t{owner.x} - right.width;
  if (left_x >= screen.left) {
    return PlaceViewer(static_cast<std::int32_t>(left_x), owner.y, row_count, MxL, metrics, screen);
  }
  return right;  // neither side has room: at the screen's right edge
}

std::int32_t WholeDeviceRowHeight(std::int32_t line_height, double scale) {
  // A scale is a decimal fraction (1.25, 1.5): its products need a little
  // room from binary rounding.
  constexpr double kRoom = 1e-6;
  if (!(scale > 0)) return line_height;
  for (std::int32_t h = line_height; h <= line_height + kMaxRowPadding; ++h) {
    const double device = h * scale;
    if (std::abs(device - std::round(device)) < kRoom) return h;
  }
  return line_height;
}

void SnapSizing(SizingEdge edge, EdgeRect& rect, std::int32_t extra_width,
                std::int32_t extra_height, std::int32_t width_step, std::int32_t height_step) {
  // % truncates toward zero, so a remainder has the sign of its dividend.
  std::int32_t rw = width_step == 0 ? 0 : (rect.right - rect.left - extra_width) % width_step;
  std::int32_t rh = height_step == 0 ? 0 : (rect.bottom - rect.top - extra_height) % height_step;
  switch (edge) {
    case SizingEdge::kLeft:
      rect.left += rw;
      break;
    case SizingEdge::kRight:
      rect.right -= rw;
      break;
    case SizingEdge::kTop:
      rect.top += rh;
      break;
    case SizingEdge::kBottom:
      rect.bottom -= rh;
      break;
    case SizingEdge::kTopLeft:
      rect.left += rw;
      rect.top += rh;
      break;
    case SizingEdge::kTopRight:
      rect.right -= rw;
      rect.top += rh;
      break;
    case SizingEdge::kBottomLeft:
      rect.left += rw;
      rect.bottom -= rh;
      break;
    case SizingEdge::kBottomRight:
      rect.right -= rw;
      rect.bottom -= rh;
      break;
  }
}

WindowBox CentreOver(const WindowBox& owner, std::int32_t width, std::int32_t height) {
  // Halves rounded down, a larger dialog's too (/ rounds toward zero).
  auto half = [](std::int64_t d) { return d >= 0 ? d / 2 : -((1 - d) / 2); };
  const std::int64_t x = owner.x + half(std::int64_t{owner.width} - width);
  const std::int64_t y = owner.y + half(std::int64_t{owner.height} - height);
  return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), width, height};
}

WindowBox FitOnScreen(const WindowBox& wanted, const ScreenArea& screen) {
  // One axis: past the far edge pulls back, then the near edge wins.
  auto fit = [](std::int64_t at, std::int64_t size, std::int64_t low, std::int64_t high) {
    if (at + size > high) at = high - size;
    if (at < low) at = low;
    return static_cast<std::int32_t>(at);
  };
  return {fit(wanted.x, wanted.width, screen.left, screen.right),
          fit(wanted.y, wanted.height, screen.top, screen.bottom), wanted.width, wanted.height};
}

}  // namespace zek
