// A run's events as a window sees them: its verbs, their texts and order.
#include "frontend/window_search_host.h"

#include <gtest/gtest.h>

#include <chrono>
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
  events.AddResult("key", 0, 17, {});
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

// A paced host: a fake clock the cases move by hand.
struct PacedHost : RecordingHost {
  PacedHost() : RecordingHost(std::chrono::milliseconds(20), [this] { return now; }) {}
  void ShowRunSummary(const RunSummary& /*summary*/) override { calls.push_back("summary"); }
  WindowSearchHost::Clock::time_point now{};
};

struct Step {
  int at_ms;  // the clock when the step arrives
  Progress progress;
};

struct PacingCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> statuses;  // what the window shows, in order
};

// A window sees a step at most once per 20 ms, but each file's last step and
// every step at 100% or more always, and all before the next file's first
// step or the run's end sequence.
TEST(WindowSearchHostTest, ProgressIsPacedButEveryFilesLastStepIsShown) {
  const std::vector<PacingCase> cases = {
      {"steps within 20 ms: the first and the last",
       {{0, {0, 1, 1, "a"}}, {5, {1, 1, 1, "a"}}, {10, {2, 1, 1, "a"}}, {19, {3, 1, 1, "a"}}},
       {"  0% a[1/1]", "  3% a[1/1]"}},
      {"20 ms after the last shown step",
       {{0, {0, 1, 1, "a"}},
        {19, {1, 1, 1, "a"}},
        {20, {2, 1, 1, "a"}},
        {39, {3, 1, 1, "a"}},
        {41, {4, 1, 1, "a"}}},
       {"  0% a[1/1]", "  2% a[1/1]", "  4% a[1/1]"}},
      {"100% at once, however soon",
       {{0, {0, 1, 1, "a"}}, {1, {50, 1, 1, "a"}}, {2, {100, 1, 1, "a"}}, {3, {101, 1, 1, "a"}}},
       {"  0% a[1/1]", "100% a[1/1]", "101% a[1/1]"}},
      {"a file's last step before the next file's first",
       {{0, {0, 1, 2, "a"}}, {1, {40, 1, 2, "a"}}, {2, {0, 2, 2, "b"}}, {3, {7, 2, 2, "b"}}},
       {"  0% a[1/2]", " 40% a[1/2]", "  7% b[2/2]"}},
      {"a file's only step, soon after another's",
       {{0, {0, 1, 3, "a"}}, {1, {0, 2, 3, "b"}}, {2, {0, 3, 3, "c"}}},
       {"  0% a[1/3]", "  0% b[2/3]", "  0% c[3/3]"}},
  };
  for (const PacingCase& c : cases) {
    SCOPED_TRACE(c.name);
    PacedHost host;
    host.RunStarted();
    for (const Step& step : c.steps) {
      host.now = WindowSearchHost::Clock::time_point(std::chrono::milliseconds(step.at_ms));
      host.ShowProgress(step.progress);
    }
    host.RunEnded(RunSummary{});
    std::vector<std::string> expected;
    for (const std::string& status : c.statuses) expected.push_back("status " + status);
    EXPECT_EQ(host.Statuses(), expected);
    // Each shown step is repainted at once, and the end sequence comes last.
    ASSERT_GE(host.calls.size(), 2 * expected.size() + 6);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(host.calls[2 + 2 * i], "status " + c.statuses[i]);
      EXPECT_EQ(host.calls[3 + 2 * i], "repaint");
    }
    EXPECT_EQ(std::vector<std::string>(host.calls.end() - 4, host.calls.end()),
              (std::vector<std::string>{"enable 1", "caption Search", "idle", "summary"}));
  }
}

// A second run starts afresh: its first step shows at once, and nothing held
// from the first run reaches it.
TEST(WindowSearchHostTest, ARunsPacingStartsAfresh) {
  PacedHost host;
  host.RunStarted();
  host.ShowProgress({0, 1, 1, "a"});
  host.RunEnded(RunSummary{});
  host.calls.clear();
  host.now += std::chrono::milliseconds(1);
  host.RunStarted();
  host.ShowProgress({0, 1, 1, "b"});
  EXPECT_EQ(host.Statuses(), (std::vector<std::string>{"status   0% b[1/1]"}));
}

}  // namespace
}  // namespace zek
