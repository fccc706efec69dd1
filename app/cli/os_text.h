// How zek-search's texts meet the OS's own narrow text (paths, the
// extension): on Linux the arguments and the paths are the same bytes and
// pass through unchanged; on Windows the arguments come from the wide
// command line as UTF-8 and the OS spells names in code page 932. One
// implementation per platform (posix_os_text.cpp, win32_os_text.cpp), chosen
// by CMake. Pure; any thread.
#ifndef ZEK_APP_CLI_OS_TEXT_H_
#define ZEK_APP_CLI_OS_TEXT_H_

#include <string>
#include <string_view>

#include "platform/cp932.h"

namespace zek::cli {

// A -d or -e value as the OS narrow text, in `bytes` when kOk. Nothing is
// replaced: a value the OS encoding cannot hold is refused.
[[nodiscard]] Cp932Result OsTextFromArgument(std::string_view argument);

// A path as UTF-8 for output: `os_text` itself where it already is the
// output's bytes, else its conversion, kept in `scratch`.
[[nodiscard]] std::string_view OsTextAsUtf8(std::string_view os_text, std::string& scratch);

}  // namespace zek::cli

#endif  // ZEK_APP_CLI_OS_TEXT_H_
