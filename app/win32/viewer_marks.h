// Marks in a viewer's text box: the spans of the entry that matched the run
// that listed it, shown as a background behind those characters. The edit
// control paints its text as ever; after it has painted, the marked
// characters it shows are drawn again, in its own font and at the places it
// gives them, over the mark colour. A readable dark-on-light colour, or,
// under a high-contrast theme, the theme's highlight colours. Selected
// characters keep the selection's look while the box has the focus. A rich
// edit control (the preview pane) shows the same marks, in the same colours,
// as its own character formats.
//
// UI thread only.
#ifndef ZEK_APP_WIN32_VIEWER_MARKS_H_
#define ZEK_APP_WIN32_VIEWER_MARKS_H_

#include <windows.h>

#include <cstddef>
#include <vector>

namespace zek::win32 {

// The marks' colours without a high-contrast theme: a pale yellow under
// black, so the text stays as readable as on the box's own background.
inline constexpr COLORREF kMarkBackground = RGB(255, 232, 120);
inline constexpr COLORREF kMarkText = RGB(0, 0, 0);

// Characters [begin, end) of the text box's text, in its UTF-16 units, as
// GetWindowTextW gives it (a line break two of them in either control).
struct MarkRange {
  std::size_t begin = 0;
  std::size_t end = 0;
  friend bool operator==(const MarkRange&, const MarkRange&) = default;
};

// Marks `ranges` (in order, apart) in the Unicode edit or rich edit control
// `text_box`, whose text stays as it is now until the next call, which
// replaces them (none: no marks).
void AttachMarks(HWND text_box, std::vector<MarkRange> ranges);

// Whether `box` is a rich edit control rather than an edit control.
bool IsRichEdit(HWND box);

// The ranges a text box marks; none for one without marks.
std::vector<MarkRange> MarksOf(HWND text_box);

}  // namespace zek::win32

#endif  // ZEK_APP_WIN32_VIEWER_MARKS_H_
