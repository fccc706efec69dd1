/*
 * Passes arguments and paths through byte for byte; no value is refused and scratch stays
 * untouched.
 */
#include "app/cli/os_text.h"

namespace zek::cli {

Cp932Result OsTextFromArgument(std::string_view argument) {
  Cp932Result result;
  result.bytes = std::string(argument);
  return result;
}

std::string_view OsTextAsUtf8(std::string_view os_text, std::string& /*scratch*/) {
  return os_text;
}

}  // namespace zek::cli
