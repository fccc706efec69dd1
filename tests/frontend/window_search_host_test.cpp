// A run's events as a window sees them: its verbs, their texts and order.
#include "frontend/window_search_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/recording_host.h"

namespace zek {
namespace {

using testing::RecordingHost;

TEST(WindowSearchHostTest, EventsBecomeTheWindowsCallsInOrder) {
  RecordingHost host;
  SearchHost& events = host;
  events.RunStarted();
  events.ShowNoDictionaryMessage();
  events.ShowProgress({3, 1, 2, "/d/a.DIC"});
  events.AddResult("key", 0, 17);
  events.ShowProgress({100, 2, 2, "/d/b.DIC"});
  events.RunEnded(RunSummary{});
  EXPECT_EQ(host.calls, (std::vector<std::string>{
                            "enable 0", "caption STOP", "message", "status   3% /d/a.DIC[1/2]",
                            "repaint", "result key 0 17", "status 100% /d/b.DIC[2/2]", "repaint",
                            "enable 1", "caption Search", "idle"}));
}

// The summary comes after the window's end sequence, with what the run did.
TEST(WindowSearchHostTest, TheSummaryComesLast) {
  struct SummaryHost : RecordingHost {
    void ShowRunSummary(const RunSummary& s) override {
      calls.push_back("summary " + std::to_string(s.entries_listed));
    }
  } host;
  RunSummary summary;
  summary.entries_listed = 5;
  host.RunEnded(summary);
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"enable 1", "caption Search", "idle", "summary 5"}));
}

}  // namespace
}  // namespace zek
