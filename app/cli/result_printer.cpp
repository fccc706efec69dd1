/*
 * Builds one output line per result in a buffer reused across calls. The path goes through
 * OsTextAsUtf8 and the headword from code page 932 to UTF-8, then the chosen format decides how
 * much is repaired, replaced or escaped.
 */
#include "app/cli/result_printer.h"

#include <charconv>

#include "app/cli/os_text.h"
#include "app/cli/text_output.h"
#include "platform/cp932.h"

namespace zek::cli {

ResultFormat ChooseResultFormat(bool json, bool out_is_terminal) {
  if (json) return ResultFormat::kJson;
  return out_is_terminal ? ResultFormat::kTerminal : ResultFormat::kPlain;
}

std::string_view ResultPrinter::Line(std::string_view path, std::uint32_t offset,
                                     std::string_view headword) {
  // This ends the view the previous call returned.
  line_.clear();
  // The largest offset, 4294967295, has 10 digits, so to_chars fits here; it writes no terminating
  // NUL, hence the view cut at end.
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, offset);
  (void)ec;
  std::string_view offset_text(digits, static_cast<std::size_t>(end - digits));
  path = OsTextAsUtf8(path, path_utf8_);
  switch (format_) {
    case ResultFormat::kJson:
      line_ += "{\"path\":";
      AppendJsonString(line_, Utf8Lossy(path));
      line_ += ",\"offset\":";
      line_ += offset_text;
      line_ += ",\"headword\":";
      AppendJsonString(line_, Cp932ToUtf8(headword));
      line_ += "}\n";
      break;
    case ResultFormat::kTerminal:
      line_ += ReplaceControls(Utf8Lossy(path));
      line_ += '\t';
      line_ += offset_text;
      line_ += '\t';
      line_ += ReplaceControls(Cp932ToUtf8(headword));
      line_ += '\n';
      break;
    case ResultFormat::kPlain:
      line_ += path;
      line_ += '\t';
      line_ += offset_text;
      line_ += '\t';
      line_ += Cp932ToUtf8(headword);
      line_ += '\n';
      break;
  }
  return line_;
}

}  // namespace zek::cli
