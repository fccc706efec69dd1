/*
 * Keeps one status line on the terminal by rewriting it after a carriage return. Show stores the
 * cleaned text and draws it, Hide and Redraw bracket output that needs the line's place, and
 * width_ remembers how many columns must be blanked.
 */
#include "app/cli/progress_line.h"

#include <ostream>

#include "app/cli/text_output.h"

namespace zek::cli {

ProgressLine::ProgressLine(std::ostream& err, const std::function<std::size_t()>& columns)
    : err_(err), columns_(columns) {}

void ProgressLine::Show(std::string_view status_text) {
  text_ = ReplaceControls(Utf8Lossy(status_text));
  Draw();
}

void ProgressLine::Hide() {
  if (width_ == 0) return;
  std::string line = "\r" + std::string(width_, ' ') + "\r";
  err_.write(line.data(), static_cast<std::streamsize>(line.size()));
  err_.flush();
  width_ = 0;
}

void ProgressLine::Redraw() {
  if (!text_.empty()) Draw();
}

void ProgressLine::Clear() {
  Hide();
  text_.clear();
}

void ProgressLine::Draw() {
  std::size_t columns = columns_ ? columns_() : 0;
  if (columns == 0) columns = kFallbackColumns;
  // The last column is left free: some terminals wrap once it is written.
  std::string_view fitted = FitToColumns(text_, columns - 1);
  std::size_t width = DisplayWidth(fitted);
  std::string line = "\r";
  line.append(fitted);
  // A shorter text needs the old tail covered: going from 20 columns to 12 appends 8 spaces.
  if (width < width_) line.append(width_ - width, ' ');
  err_.write(line.data(), static_cast<std::streamsize>(line.size()));
  err_.flush();
  width_ = width;
}

}  // namespace zek::cli
