// RunSummaryText: what a run did, in the words every front-end shows when it
// has ended (a window's status line, zek-search --stats):
//
//   finished   "3,662件 · 125/125ファイル · 0.16秒"
//   stopped    "中止 · 1,024件 · 40/125ファイル · 0.05秒"
//   no files   "0件 · 0/0ファイル · 0.00秒"
//   links back "リンク元 · 12件 · 125/125ファイル · 0.14秒"
//
//   by forms   "3件 · 125/125ファイル · 0.16秒 · 食べる ← 食べました (ます・た)"
//
// The entries listed, then the files scanned of DicCount, then the time in
// seconds rounded to the nearest hundredth (half up). Counts take a comma
// every three digits. A run that looked for what links to its term says so
// first (its list holds the entries that link there, not the term's own),
// then a stopped run says so. Files that could not be read show as
// the difference of a finished run's two file counts. A run that found
// entries through the term's dictionary forms names them last
// (FormsFoundText, frontend/found_by_text.h). The separators are
// U+00B7 with a space either side, which code page 932 cannot hold, so the
// text is UTF-8.
//
// Pure functions; any thread.
#ifndef ZEK_FRONTEND_RUN_SUMMARY_TEXT_H_
#define ZEK_FRONTEND_RUN_SUMMARY_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace zek {

struct RunSummary;

// The text for `summary`, UTF-8; `forms_found`, the forms that found
// entries in UTF-8, last when not empty.
std::string RunSummaryText(const RunSummary& summary, std::string_view forms_found = {});

// `value` in decimal with a comma every three digits: 3662 gives "3,662".
std::string GroupedDigits(std::uint64_t value);

// Which of a window's status line texts show: the first part's (IdleText or
// a progress text) and the last run's summary. Both when they fit side by
// side. When they do not, the summary alone takes the line: it is there only
// once a run has ended (the next start clears it), and what the run did is
// what the user waits for then; the first part's text comes back when the
// summary is cleared or the line grows to hold both. Never is one drawn over
// the other or cut inside a character.
enum class StatusLineParts {
  kTextOnly,     // no summary
  kBoth,         // the text, then the summary at the right edge
  kSummaryOnly,  // the summary in place of the text
};
// Widths in the window's pixels: the line's, and each text's with the room
// its part keeps around it; `summary_width` 0 when there is no summary.
StatusLineParts ChooseStatusLineParts(int line_width, int text_width, int summary_width);

}  // namespace zek

#endif  // ZEK_FRONTEND_RUN_SUMMARY_TEXT_H_
