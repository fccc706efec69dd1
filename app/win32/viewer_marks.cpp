#include "app/win32/viewer_marks.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <string>
#include <utility>

namespace zek::win32 {
namespace {

constexpr UINT_PTR kMarksSubclass = 2;
// The marks of a text box, also kept as a window property, for MarksOf.
constexpr char kMarksProperty[] = "ZekMarks";

struct Marks {
  std::vector<MarkRange> ranges;
  std::wstring text;  // the box's text, as it was when the marks were attached
  DWORD selection_start = 0;
  DWORD selection_end = 0;
  bool formats = false;  // a rich edit control, which shows them as character formats
};

bool HighContrast() {
  HIGHCONTRASTA hc{};
  hc.cbSize = sizeof hc;
  return SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0) &&
         (hc.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

// Where the control shows character `i`: its top-left corner, or false for
// one it does not place (beyond the text).
bool PlaceOf(HWND box, std::size_t i, POINT& at) {
  LRESULT r = SendMessageW(box, EM_POSFROMCHAR, i, 0);
  if (r == -1) return false;
  at.x = static_cast<short>(LOWORD(r));
  at.y = static_cast<short>(HIWORD(r));
  return true;
}

// Draws the characters from `begin` on, up to `end` or the end of the shown
// line `begin` is on, where the control placed them; returns where the rest
// starts.
std::size_t DrawLinePart(HWND box, HDC dc, const std::wstring& text, std::size_t begin,
                         std::size_t end, int line_height) {
  POINT start{};
  if (!PlaceOf(box, begin, start)) return end;
  std::wstring glyphs;
  std::vector<INT> advances;
  POINT at = start;
  std::size_t i = begin;
  while (i < end) {
    POINT next{};
    const bool placed = PlaceOf(box, i + 1, next) && next.y == at.y && next.x >= at.x;
    INT advance = 0;
    wchar_t c = text[i] == L'\t' ? L' ' : text[i];
    if (placed) {
      advance = next.x - at.x;
    } else {
      SIZE size{};
      GetTextExtentPoint32W(dc, &c, 1, &size);
      advance = size.cx;
    }
    glyphs.push_back(c);
    advances.push_back(advance);
    ++i;
    if (!placed) break;  // the line wraps, or the text ends, after this one
    at = next;
  }
  int width = 0;
  for (INT a : advances) width += a;
  RECT cell{start.x, start.y, start.x + width, start.y + line_height};
  ExtTextOutW(dc, start.x, start.y, ETO_OPAQUE | ETO_CLIPPED, &cell, glyphs.data(),
              static_cast<UINT>(glyphs.size()), advances.data());
  return i;
}

void PaintMarks(HWND box, const Marks& marks) {
  const std::wstring& text = marks.text;
  if (marks.ranges.empty() || text.empty()) return;

  // Only what is on view: from the first shown line to one past the last.
  RECT format{};
  SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  HDC dc = GetDC(box);
  auto font = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
  HGDIOBJ old_font = font != nullptr ? SelectObject(dc, font) : nullptr;
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int line_height = std::max<int>(1, metrics.tmHeight);
  const auto first_line = static_cast<WPARAM>(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0));
  const auto rows = static_cast<WPARAM>((format.bottom - format.top) / line_height + 2);
  const auto view_begin = static_cast<std::size_t>(SendMessageW(box, EM_LINEINDEX, first_line, 0));
  LRESULT after = SendMessageW(box, EM_LINEINDEX, first_line + rows, 0);
  const std::size_t view_end = after < 0 ? text.size() : static_cast<std::size_t>(after);

  const bool focused = GetFocus() == box;
  const std::size_t sel_begin = focused ? marks.selection_start : 0;
  const std::size_t sel_end = focused ? marks.selection_end : 0;

  IntersectClipRect(dc, format.left, format.top, format.right, format.bottom);
  const bool contrast = HighContrast();
  SetBkColor(dc, contrast ? GetSysColor(COLOR_HIGHLIGHT) : kMarkBackground);
  SetTextColor(dc, contrast ? GetSysColor(COLOR_HIGHLIGHTTEXT) : kMarkText);
  SetBkMode(dc, OPAQUE);
  HideCaret(box);
  for (const MarkRange& r : marks.ranges) {
    std::size_t begin = std::max(r.begin, view_begin);
    const std::size_t end = std::min({r.end, view_end, text.size()});
    while (begin < end) {
      // The selection's characters are left as the control drew them.
      if (begin >= sel_begin && begin < sel_end) {
        begin = std::min(end, sel_end);
        continue;
      }
      std::size_t stop = end;
      if (sel_begin < sel_end && sel_begin > begin) stop = std::min(stop, sel_begin);
      begin = DrawLinePart(box, dc, text, begin, stop, line_height);
    }
  }
  ShowCaret(box);
  if (old_font != nullptr) SelectObject(dc, old_font);
  ReleaseDC(box, dc);
}

bool SelectionMoved(HWND box, Marks& marks) {
  DWORD start = 0, end = 0;
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (start == marks.selection_start && end == marks.selection_end) return false;
  marks.selection_start = start;
  marks.selection_end = end;
  return true;
}

LRESULT CALLBACK MarksProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                           DWORD_PTR data) {
  auto* marks = reinterpret_cast<Marks*>(data);
  switch (message) {
    case WM_PAINT: {
      LRESULT result = DefSubclassProc(box, message, wparam, lparam);
      if (!marks->formats) PaintMarks(box, *marks);
      return result;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(box, &MarksProc, kMarksSubclass);
      RemovePropA(box, kMarksProperty);
      delete marks;
      return DefSubclassProc(box, message, wparam, lparam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      // The control shows its selection only while it has the focus, and
      // draws it at once, outside WM_PAINT.
      LRESULT result = DefSubclassProc(box, message, wparam, lparam);
      if (!marks->formats && marks->selection_start != marks->selection_end) {
        InvalidateRect(box, nullptr, FALSE);
      }
      return result;
    }
    default: {
      // The control draws a changed selection at once, over the marks.
      LRESULT result = DefSubclassProc(box, message, wparam, lparam);
      if (marks->formats) return result;
      if ((message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
          (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_TIMER ||
          message == EM_SETSEL) {
        if (SelectionMoved(box, *marks)) InvalidateRect(box, nullptr, FALSE);
      }
      return result;
    }
  }
}

// The control keeps a line break as one character where the text has two
// ("\r\n"): its place for a UTF-16 unit of the text.
LONG RichPlace(const std::wstring& text, std::size_t unit, std::size_t& scanned, LONG& breaks) {
  for (; scanned < unit && scanned < text.size(); ++scanned) {
    if (text[scanned] == L'\r' && scanned + 1 < text.size() && text[scanned + 1] == L'\n') {
      ++breaks;
    }
  }
  return static_cast<LONG>(unit) - breaks;
}

void FormatMarks(HWND box, const Marks& marks) {
  // All of the text back to the control's own colours first: new text takes
  // the format of what it replaced, which may have been a mark.
  CHARFORMAT2W plain{};
  plain.cbSize = sizeof plain;
  plain.dwMask = CFM_COLOR | CFM_BACKCOLOR;
  plain.dwEffects = CFE_AUTOCOLOR | CFE_AUTOBACKCOLOR;
  SendMessageW(box, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&plain));
  if (marks.ranges.empty()) return;
  const bool contrast = HighContrast();
  CHARFORMAT2W mark{};
  mark.cbSize = sizeof mark;
  mark.dwMask = CFM_COLOR | CFM_BACKCOLOR;
  mark.crBackColor = contrast ? GetSysColor(COLOR_HIGHLIGHT) : kMarkBackground;
  mark.crTextColor = contrast ? GetSysColor(COLOR_HIGHLIGHTTEXT) : kMarkText;
  std::size_t scanned = 0;
  LONG breaks = 0;
  for (const MarkRange& r : marks.ranges) {
    const LONG begin = RichPlace(marks.text, r.begin, scanned, breaks);
    const LONG end = RichPlace(marks.text, r.end, scanned, breaks);
    SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(begin), end);
    SendMessageW(box, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&mark));
  }
  SendMessageW(box, EM_SETSEL, 0, 0);
}

}  // namespace

bool IsRichEdit(HWND box) {
  wchar_t name[32] = L"";
  GetClassNameW(box, name, 32);
  return lstrcmpiW(name, MSFTEDIT_CLASS) == 0;
}

void AttachMarks(HWND text_box, std::vector<MarkRange> ranges) {
  if (text_box == nullptr) return;
  auto take_text = [text_box](Marks& marks) {
    const int length = GetWindowTextLengthW(text_box);
    marks.text.resize(static_cast<std::size_t>(std::max(length, 0)) + 1);
    marks.text.resize(static_cast<std::size_t>(
        GetWindowTextW(text_box, marks.text.data(), static_cast<int>(marks.text.size()))));
    SelectionMoved(text_box, marks);
  };
  // A box whose text is set again (the preview pane) keeps its subclass and
  // takes the new text's marks.
  if (auto* held = static_cast<Marks*>(GetPropA(text_box, kMarksProperty))) {
    held->ranges = std::move(ranges);
    take_text(*held);
    if (held->formats) {
      FormatMarks(text_box, *held);
    } else {
      InvalidateRect(text_box, nullptr, FALSE);
    }
    return;
  }
  const bool formats = IsRichEdit(text_box);
  if (ranges.empty() && !formats) return;
  auto* marks = new Marks;
  marks->ranges = std::move(ranges);
  marks->formats = formats;
  take_text(*marks);
  if (formats) FormatMarks(text_box, *marks);
  if (!SetWindowSubclass(text_box, &MarksProc, kMarksSubclass,
                         reinterpret_cast<DWORD_PTR>(marks))) {
    delete marks;
    return;
  }
  SetPropA(text_box, kMarksProperty, marks);
  InvalidateRect(text_box, nullptr, FALSE);
}

std::vector<MarkRange> MarksOf(HWND text_box) {
  const auto* marks = static_cast<const Marks*>(GetPropA(text_box, kMarksProperty));
  return marks != nullptr ? marks->ranges : std::vector<MarkRange>();
}

}  // namespace zek::win32
