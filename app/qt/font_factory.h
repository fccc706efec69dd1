// MakeFont: every font the desktop program makes itself (the status line's,
// a viewer's text and its measuring font) and the dialogs' own 9-point font.
//
// A fixed-pitch font of a face (default "ＭＳ ゴシック") whose character
// height in pixels follows the size rule: size ≥ 0 points at the vertical
// logical dots per inch of the window's screen, size < 0 as -size points at
// 96 dots per inch, 0 the toolkit's default size. UI thread only.
#ifndef ZEK_APP_QT_FONT_FACTORY_H_
#define ZEK_APP_QT_FONT_FACTORY_H_

#include <QFont>
#include <cstdint>
#include <optional>
#include <string_view>

class QWidget;
class QScreen;

namespace zek::qt {

// Heights beyond this are clamped: a viewer is 40 line heights wide and X11
// window sizes are 16-bit, so taller fonts could not be shown anyway.
inline constexpr int kMaxFontPixelHeight = 800;

// Maps the default face, which Debian does not have, to an installed
// Japanese fixed-pitch face so that Latin letters and kana share one grid.
// Call once before any font is made.
void InstallFontSubstitutions();

// `face` is UTF-8 (an OS-owned name); empty means the default face. `window`
// only tells the screen; none means the primary screen. Weight is on the
// 0-1000 scale, 400 being normal. Returns nothing when no font can be made.
std::optional<QFont> MakeFont(const QWidget* window, std::string_view face, std::int32_t size,
                              std::int32_t weight);

// The vertical logical dots per inch of the window's screen.
int LogicalDpiY(const QWidget* window);

}  // namespace zek::qt

#endif  // ZEK_APP_QT_FONT_FACTORY_H_
