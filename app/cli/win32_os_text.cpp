#include "app/cli/os_text.h"

namespace zek::cli {

// Names are code page 932, the ANSI code page of a Japanese Windows.
Cp932Result OsTextFromArgument(std::string_view argument) { return Utf8ToCp932(argument); }

std::string_view OsTextAsUtf8(std::string_view os_text, std::string& scratch) {
  scratch = Cp932ToUtf8(os_text);
  return scratch;
}

}  // namespace zek::cli
