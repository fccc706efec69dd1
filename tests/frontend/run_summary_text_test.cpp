/*
 * Checks the status line's wording with literal expected strings, so a change to a separator, a
 * mark or the rounding fails here. Most tests build a RunSummary with the Summary helper and
 * compare what RunSummaryText returns; the others call ChooseStatusLineParts and GroupedDigits
 * directly on plain numbers. No state passes from one test to another.
 */
#include "frontend/run_summary_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/search/search_host.h"

namespace zek {
namespace {

using std::chrono::microseconds;

// Leaves links_only alone, so a test for a links run sets it on the returned summary before
// formatting it.
RunSummary Summary(std::uint64_t entries, std::int32_t scanned, std::int32_t total,
                   microseconds elapsed, bool stopped = false) {
  RunSummary s;
  s.entries_listed = entries;
  s.files_scanned = scanned;
  s.files_total = total;
  // A finished run counts the files it did not scan as skipped: 124 of 125 gives 1. A stopped run
  // records 0, so 40 of 125 does not turn into 85 skipped files.
  s.files_skipped = stopped ? 0 : total - scanned;
  s.elapsed = elapsed;
  s.stopped = stopped;
  return s;
}

// Time is rounded to hundredths of a second, half upward: 4999 microseconds give 0.00, 5000 give
// 0.01, and 1995000 carry over into 2.00. A skipped file shows only as the gap in 124/125, with no
// mark of its own.
TEST(RunSummaryTextTest, FinishedStoppedAndEmptyRuns) {
  const struct {
    const char* name;
    RunSummary summary;
    std::string text;
  } cases[] = {
      {"finished", Summary(3662, 125, 125, microseconds(160000)),
       "3,662件 \u00B7 125/125ファイル \u00B7 0.16秒"},
      {"stopped", Summary(1024, 40, 125, microseconds(52000), true),
       "中止 \u00B7 1,024件 \u00B7 40/125ファイル \u00B7 0.05秒"},
      {"no dictionary file", Summary(0, 0, 0, microseconds(300)),
       "0件 \u00B7 0/0ファイル \u00B7 0.00秒"},
      {"stopped while the table was built", Summary(0, 0, 0, microseconds(0), true),
       "中止 \u00B7 0件 \u00B7 0/0ファイル \u00B7 0.00秒"},
      {"nothing found", Summary(0, 3, 3, microseconds(10000)),
       "0件 \u00B7 3/3ファイル \u00B7 0.01秒"},
      {"a file skipped", Summary(7, 124, 125, microseconds(1000000)),
       "7件 \u00B7 124/125ファイル \u00B7 1.00秒"},
      {"rounded down below half", Summary(1, 1, 1, microseconds(4999)),
       "1件 \u00B7 1/1ファイル \u00B7 0.00秒"},
      {"rounded up from half", Summary(1, 1, 1, microseconds(5000)),
       "1件 \u00B7 1/1ファイル \u00B7 0.01秒"},
      {"up into the next second", Summary(1, 1, 1, microseconds(1995000)),
       "1件 \u00B7 1/1ファイル \u00B7 2.00秒"},
      {"long runs stay in seconds", Summary(1234567, 1000, 1000, microseconds(1275300000)),
       "1,234,567件 \u00B7 1,000/1,000ファイル \u00B7 1,275.30秒"},
  };
  for (const auto& c : cases) EXPECT_EQ(RunSummaryText(c.summary), c.text) << c.name;
}

TEST(RunSummaryTextTest, ALinksBackRunSaysSoFirst) {
  RunSummary finished = Summary(12, 125, 125, microseconds(140000));
  finished.links_only = true;
  EXPECT_EQ(RunSummaryText(finished), "リンク元 \u00B7 12件 \u00B7 125/125ファイル \u00B7 0.14秒");
  RunSummary stopped = Summary(2, 3, 125, microseconds(20000), true);
  stopped.links_only = true;
  // With both flags set, the links mark stands before the stopped mark.
  EXPECT_EQ(RunSummaryText(stopped),
            "リンク元 \u00B7 中止 \u00B7 2件 \u00B7 3/125ファイル \u00B7 0.02秒");
}

TEST(RunSummaryTextTest, TheFormsThatFoundEntriesComeLast) {
  const RunSummary finished = Summary(3, 125, 125, microseconds(160000));
  EXPECT_EQ(RunSummaryText(finished, "食べる ← 食べました (ます・た)"),
            "3件 \u00B7 125/125ファイル \u00B7 0.16秒 \u00B7 食べる ← 食べました (ます・た)");
  // An empty forms text must add no trailing separator either.
  EXPECT_EQ(RunSummaryText(finished, ""), RunSummaryText(finished));
}

// The summary wins when both do not fit: on a line of 400, 250 + 150 still shows both, while 250 +
// 151 drops the text. A summary width of 0 leaves the text alone, even at 250 on a line of 200.
TEST(RunSummaryTextTest, StatusLinePartsNeverOverlap) {
  const struct {
    int line, text, summary;
    StatusLineParts shows;
  } cases[] = {
      {400, 250, 0, StatusLineParts::kTextOnly},       // no summary: whatever the text's width
      {200, 250, 0, StatusLineParts::kTextOnly},       // (a long path is the line's alone)
      {400, 250, 150, StatusLineParts::kBoth},         // exactly the line
      {400, 250, 151, StatusLineParts::kSummaryOnly},  // one pixel too many
      {400, 0, 150, StatusLineParts::kBoth},
      {100, 50, 150, StatusLineParts::kSummaryOnly},  // even a summary wider than the line
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseStatusLineParts(c.line, c.text, c.summary), c.shows)
        << c.line << " " << c.text << " " << c.summary;
  }
}

// The last row is the largest 64-bit unsigned value, which a signed or narrower conversion would
// garble.
TEST(RunSummaryTextTest, GroupedDigits) {
  const struct {
    std::uint64_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {999, "999"},
               {1000, "1,000"},
               {12345, "12,345"},
               {123456, "123,456"},
               {18446744073709551615u, "18,446,744,073,709,551,615"}};
  for (const auto& c : cases) EXPECT_EQ(GroupedDigits(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace zek
