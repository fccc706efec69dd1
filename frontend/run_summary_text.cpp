/*
 * Puts a run's counts and time into one UTF-8 line, and picks which texts a status line has room
 * for. The summary is built by appending parts to one string in a fixed order. Signed counts are
 * clamped at zero before they reach the digit grouping.
 */
#include "frontend/run_summary_text.h"

#include "core/search/search_host.h"

namespace zek {
namespace {

constexpr char kSeparator[] = " \u00B7 ";
constexpr char kLinksBack[] = "リンク元";
constexpr char kStopped[] = "中止";
constexpr char kEntries[] = "件";
constexpr char kFiles[] = "ファイル";
constexpr char kSeconds[] = "秒";

std::string GroupedCount(std::int64_t value) {
  return GroupedDigits(value < 0 ? 0 : static_cast<std::uint64_t>(value));
}

}  // namespace

std::string GroupedDigits(std::uint64_t value) {
  std::string digits = std::to_string(value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // The comma goes in when the digits still to come, this one included, are a multiple of three:
    // in 3662 that is at i = 1. The test i > 0 keeps 366 from becoming ",366".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string RunSummaryText(const RunSummary& summary, std::string_view forms_found) {
  std::string text;
  if (summary.links_only) {
    text += kLinksBack;
    text += kSeparator;
  }
  if (summary.stopped) {
    text += kStopped;
    text += kSeparator;
  }
  text += GroupedDigits(summary.entries_listed) + kEntries + kSeparator;
  text += GroupedCount(summary.files_scanned) + "/" + GroupedCount(summary.files_total) + kFiles;
  text += kSeparator;
  const std::int64_t micros = summary.elapsed.count() < 0 ? 0 : summary.elapsed.count();
  // Adding half a hundredth first rounds half up: 155000 gives 16, 154999 gives 15. The carry
  // reaches the seconds too, so 1995000 gives 200, shown as 2.00.
  const std::int64_t hundredths = (micros + 5000) / 10000;
  const int cents = static_cast<int>(hundredths % 100);
  text += GroupedCount(hundredths / 100) + '.';
  // Written digit by digit to keep the leading zero: 5 gives "05".
  text += static_cast<char>('0' + cents / 10);
  text += static_cast<char>('0' + cents % 10);
  text += kSeconds;
  if (!forms_found.empty()) {
    text += kSeparator;
    text += forms_found;
  }
  return text;
}

StatusLineParts ChooseStatusLineParts(int line_width, int text_width, int summary_width) {
  if (summary_width <= 0) return StatusLineParts::kTextOnly;
  if (text_width + summary_width <= line_width) return StatusLineParts::kBoth;
  return StatusLineParts::kSummaryOnly;
}

}  // namespace zek
