// The size and place of a new viewer window, the snapping of its size while
// an edge is dragged, and the place of a dialog on the screen.
//
// Sizes are outer sizes (frame and caption included). The screen is the area
// a window may use, what task bars and docked panels leave of the owner's
// screen (ViewerArea): on Windows its monitor's work area, on X11 its
// available geometry; neither need start at 0, 0. PlaceViewer is every
// window program's. SnapSizing is the Win32 program's answer to WM_SIZING;
// under X11 the window manager snaps a drag to the size increments the Qt
// viewer sets. CentreOver and FitOnScreen place the Qt program's dialogs,
// which X11 window managers leave where they are asked to be, off the screen
// too. Pure functions; any thread.
#ifndef ZEK_FRONTEND_VIEWER_GEOMETRY_H_
#define ZEK_FRONTEND_VIEWER_GEOMETRY_H_

#include <cstdint>

namespace zek {

// Text columns a new viewer is sized for, in line heights: W = extra + 40 h.
inline constexpr std::int32_t kViewerWidthInLines = 40;
// A viewer's width changes in steps of two line heights (the snapping's).
inline constexpr std::int32_t kViewerWidthStepInLines = 2;

struct ScreenArea {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;   // one past the last usable column (X)
  std::int32_t bottom = 0;  // one past the last usable row (Y)
  bool operator==(const ScreenArea&) const = default;
};

// The screen a viewer is placed on when its owner's is not known.
inline constexpr ScreenArea kFallbackScreen{0, 0, 1024, 768};

// The area a viewer may use, from the work area of its owner's screen: that
// area, or kFallbackScreen where it is empty (no screen known). A window
// placed on the whole screen instead (Windows' maximised size, which reaches
// a frame's width past each edge) runs under a task bar or off the bottom.
ScreenArea ViewerArea(const ScreenArea& work_area);

struct ViewerMetrics {
  std::int32_t extra_width = 0;   // width not given to text columns
  std::int32_t extra_height = 0;  // height not given to text rows
  std::int32_t line_height = 0;   // h
};

struct WindowBox {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const WindowBox&) const = default;
};

// Where a viewer at (x, y) with `row_count` rows goes: 40 line heights wide,
// but never wider than the screen (then as many whole width steps as fit),
// pulled left to fit; at most MxL rows (0: no limit; compared unsigned); rows
// taken away one at a time while its bottom would reach the screen's, never
// below one; then pulled up to fit.
WindowBox PlaceViewer(std::int32_t x, std::int32_t y, std::uint32_t row_count, std::uint32_t MxL,
                      const ViewerMetrics& metrics, const ScreenArea& screen);

// Where a viewer goes while the main window shows its preview: beside the
// main window (`owner`, its outer box) rather than over its term box. To its
// right when the viewer fits there, else to its left, else at the screen's
// right edge; at the owner's top; then sized and fitted as PlaceViewer does.
WindowBox PlaceViewerBeside(const WindowBox& owner, std::uint32_t row_count, std::uint32_t MxL,
                            const ViewerMetrics& metrics, const ScreenArea& screen);

// A toolkit that scales its logical pixels by `scale` device pixels: the
// height, in logical pixels, a viewer gives each row of its text. The
// smallest height of at least `line_height` that is a whole number of device
// pixels too, so that each row begins on a device pixel and a window sized
// in rows (and the window manager's steps, in device pixels) shows whole
// rows; `line_height` itself at a whole scale, or when no height within
// kMaxRowPadding logical pixels more is whole.
inline constexpr std::int32_t kMaxRowPadding = 8;
std::int32_t WholeDeviceRowHeight(std::int32_t line_height, double scale);

// The edge being dragged; the numbers are WM_SIZING's WMSZ_ values.
enum class SizingEdge : std::int32_t {
  kLeft = 1,
  kRight = 2,
  kTop = 3,
  kTopLeft = 4,
  kTopRight = 5,
  kBottom = 6,
  kBottomLeft = 7,
  kBottomRight = 8,
};

struct EdgeRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  bool operator==(const EdgeRect&) const = default;
};

// WM_SIZING: moves the dragged edges back until the width is extra_width plus
// a whole number of width steps and the height extra_height plus a whole
// number of height steps. The opposite edges stay; a step of 0 snaps nothing.
void SnapSizing(SizingEdge edge, EdgeRect& rect, std::int32_t extra_width,
                std::int32_t extra_height, std::int32_t width_step, std::int32_t height_step);

// A dialog's outer box of width × height centred over `owner`'s outer box
// (halves rounded down), before it is fitted to the screen.
WindowBox CentreOver(const WindowBox& owner, std::int32_t width, std::int32_t height);

// A dialog's outer box (title bar included) moved the least way so that it
// lies wholly inside the screen; its size stays. One larger than the screen
// keeps its top-left corner on it, so that its title bar can still be
// grabbed.
WindowBox FitOnScreen(const WindowBox& wanted, const ScreenArea& screen);

}  // namespace zek

#endif  // ZEK_FRONTEND_VIEWER_GEOMETRY_H_
