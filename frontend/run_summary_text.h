// RunSummaryText: what a run did, in the words every front-end shows when it
// has ended (a window's status line, zek-search --stats):
//
//   finished   "3,662件 · 125/125ファイル · 0.16秒"
//   stopped    "中止 · 1,024件 · 40/125ファイル · 0.05秒"
//   no files   "0件 · 0/0ファイル · 0.00秒"
//
// The entries listed, then the files scanned of DicCount, then the time in
// seconds rounded to the nearest hundredth (half up). Counts take a comma
// every three digits. A stopped run says so first, so that it shows even
// where the text is cut at the right. Files that could not be read show as
// the difference of a finished run's two file counts. The separators are
// U+00B7 with a space either side, which code page 932 cannot hold, so the
// text is UTF-8.
//
// Pure functions; any thread.
#ifndef ZEK_FRONTEND_RUN_SUMMARY_TEXT_H_
#define ZEK_FRONTEND_RUN_SUMMARY_TEXT_H_

#include <cstdint>
#include <string>

namespace zek {

struct RunSummary;

// The text for `summary`, UTF-8.
std::string RunSummaryText(const RunSummary& summary);

// `value` in decimal with a comma every three digits: 3662 gives "3,662".
std::string GroupedDigits(std::uint64_t value);

}  // namespace zek

#endif  // ZEK_FRONTEND_RUN_SUMMARY_TEXT_H_
