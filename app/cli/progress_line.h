// ProgressLine: zek-search's progress on a terminal. The text of a run's
// progress step (frontend/progress_text.h) is drawn on stderr's terminal, cut
// to its width so that a carriage return always reaches the line's start,
// overwritten in place, and blanked when the run ends or a result has to go
// above it. Used on the thread that runs the search; one line per run.
#ifndef ZEK_APP_CLI_PROGRESS_LINE_H_
#define ZEK_APP_CLI_PROGRESS_LINE_H_

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace zek::cli {

// A terminal whose width is unknown is taken to be this wide.
inline constexpr std::size_t kFallbackColumns = 80;

class ProgressLine {
 public:
  // `columns` is asked for the terminal's width (0: unknown) at every draw,
  // so a resized window is followed. Both are held by reference and must
  // outlive the line.
  ProgressLine(std::ostream& err, const std::function<std::size_t()>& columns);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Draws `status_text` (any bytes: made safe to show first) over the line.
  void Show(std::string_view status_text);
  // Blanks the line; Redraw() brings it back.
  void Hide();
  void Redraw();
  // Blanks the line and forgets its text.
  void Clear();

  [[nodiscard]] bool visible() const { return width_ > 0; }

 private:
  void Draw();

  std::ostream& err_;
  const std::function<std::size_t()>& columns_;
  std::string text_;
  std::size_t width_ = 0;  // columns the line on screen takes
};

}  // namespace zek::cli

#endif  // ZEK_APP_CLI_PROGRESS_LINE_H_
