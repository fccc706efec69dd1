// Number rules of the windows that every window program keeps: the result
// list's column widths and the settings dialog's row-limit box.
// Used by the Qt and Win32 programs. Pure functions; any thread.
#ifndef ZEK_FRONTEND_UI_ARITHMETIC_H_
#define ZEK_FRONTEND_UI_ARITHMETIC_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace zek {

// The result list's column widths for a client width of w pixels: about 55
// and 40 per cent (w × 1000 ÷ 1818 and w × 1000 ÷ 2500, rounded down).
std::int32_t WordColumnWidth(std::int32_t w);
std::int32_t FileColumnWidth(std::int32_t w);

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
