// Number rules of the windows that every window program keeps: the result
// list's column widths, how a path is cut to its column, and the settings
// dialog's row-limit box.
// Used by the Qt and Win32 programs. Pure functions; any thread.
#ifndef ZEK_FRONTEND_UI_ARITHMETIC_H_
#define ZEK_FRONTEND_UI_ARITHMETIC_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zek {

// The result list's column widths for a client width of w pixels: about 55
// and 40 per cent (w × 1000 ÷ 1818 and w × 1000 ÷ 2500, rounded down).
std::int32_t WordColumnWidth(std::int32_t w);
std::int32_t FileColumnWidth(std::int32_t w);

struct ListColumns {
  std::int32_t word = 0;
  std::int32_t file = 0;
  bool operator==(const ListColumns&) const = default;
};

// The columns for a list whose client width is `w` when the template's list
// is `template_w` wide. Up to the template's width, the template's columns
// for w (WordColumnWidth, FileColumnWidth). Wider (the window enlarged by
// its border, or for a preview), the word column keeps its width at the
// template's and the file column takes the rest less `reserve` (room for a
// vertical scroll bar, so that no horizontal one is needed), never less than
// at the template's.
ListColumns ListColumnWidths(std::int32_t w, std::int32_t template_w, std::int32_t reserve);

// Where a path that does not fit its column is cut: its end matters more
// (the file's name) than the first letters of its folders, so it is shown
// as "…" and the end from character `start` on. `tail_width(i)` is the
// width the toolkit gives the path's characters from the i-th to the end
// (tail_width(0) the whole path; it grows no smaller as i falls), for
// i < `char_count`. Gives 0 when the whole path fits `room`; else the least
// start whose tail fits with `ellipsis_width` before it, char_count when
// not even the last character does.
std::size_t PathCutStart(std::size_t char_count, std::int32_t room, std::int32_t ellipsis_width,
                         const std::function<std::int32_t(std::size_t)>& tail_width);

// The row-limit box: the box text cut to kRowLimitTextBytes, read as an
// unsigned decimal number: leading white space skipped, one sign, digits up
// to the first other byte; no digits give 0; a minus sign gives the two's
// complement in 32 bits ("-1" gives 4294967295).
inline constexpr std::size_t kRowLimitTextBytes = 9;
std::uint32_t ParseRowLimit(std::string_view box_text);
// MxL as "%u".
std::string FormatRowLimit(std::uint32_t MxL);

}  // namespace zek

#endif  // ZEK_FRONTEND_UI_ARITHMETIC_H_
