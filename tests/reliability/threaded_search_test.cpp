// The search run on its worker thread against a window on a UI thread of its
// own: stop requests, viewers reading the table, link commands and a close,
// all while the worker runs. Run under ThreadSanitizer by the tsan preset.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/search/messages.h"
#include "tests/reliability/ui_thread_window.h"
#include "tests/support/fake_file_system.h"

namespace zek {
namespace {

using std::chrono::seconds;
using testing::FakeFileSystem;
using testing::UiThreadWindow;

// How long a run may take to end before a test calls it stuck: generous,
// because under Windows' emulation every hand-over between threads is a
// round trip to its server, and a run that opens a viewer for each of its
// 12,000 results takes most of a minute there (under two seconds natively).
constexpr auto kIdleWait = std::chrono::seconds(300);

constexpr int kFiles = 40;
constexpr int kEntries = 300;

// kFiles files under /d/, each with kEntries entries whose headwords hold "a"
// and, every tenth, a body line holding "b".
void FillTree(FakeFileSystem& fs) {
  for (int f = 0; f < kFiles; ++f) {
    std::string bytes;
    for (int e = 0; e < kEntries; ++e) {
      bytes += "#a" + std::to_string(f) + "-" + std::to_string(e) + " (reading)\n";
      bytes += "        body " + std::string(e % 10 == 0 ? "b" : "c") + "\n\n";
    }
    char name[32];
    std::snprintf(name, sizeof name, "/d/sub%02d/f%02d.DIC", f / 8, f);
    fs.AddFile(name, bytes);
  }
}

class ThreadedSearchTest : public ::testing::Test {
 protected:
  ThreadedSearchTest() {
    FillTree(fs_);
    window_.settings.DicDir[0] = '\0';
    std::snprintf(window_.settings.DicDir, sizeof window_.settings.DicDir, "/d");
  }

  // Runs `task` on the UI thread and waits for it.
  void OnUi(const std::function<void()>& task) { ASSERT_TRUE(window_.ui().Send(task)); }

  void ExpectEndSequence() {
    OnUi([&] {
      ASSERT_GE(window_.calls.size(), 3u);
      std::vector<std::string> tail(window_.calls.end() - 3, window_.calls.end());
      EXPECT_EQ(tail, (std::vector<std::string>{"enable 1", "caption Search", "idle"}));
      EXPECT_TRUE(window_.inputs_enabled);
      EXPECT_EQ(window_.caption, "Search");
      EXPECT_EQ(window_.status, kIdleTextUtf8);
    });
    EXPECT_EQ(window_.run_flag().load(), 0);
  }

  FakeFileSystem fs_;
  UiThreadWindow window_{fs_};
};

TEST_F(ThreadedSearchTest, AStopFromTheUiThreadEndsTheRunWithinTheFileInHand) {
  int statuses = 0;
  std::uint32_t row_at_stop = 0;
  window_.on_status = [&](UiThreadWindow& w) {
    // The progress text ends in "[i/40]"; stop in the middle of the run.
    if (++statuses == 25) {
      row_at_stop =
          static_cast<std::uint32_t>(std::stoi(w.status.substr(w.status.rfind('[') + 1)) - 1);
      w.SearchCommand("ignored: the button reads STOP");
    }
  };
  OnUi([&] { window_.SearchCommand("a"); });
  ASSERT_TRUE(window_.WaitUntilIdle(kIdleWait));
  ExpectEndSequence();
  OnUi([&] {
    EXPECT_EQ(window_.stop_requests, 1);
    EXPECT_EQ(window_.searches_started, 1);
    ASSERT_FALSE(window_.results.empty());
    EXPECT_LT(window_.results.size(), static_cast<std::size_t>(kFiles * kEntries));
    for (const auto& r : window_.results) EXPECT_LE(LocatorRow(r.locator), row_at_stop);
  });
}

TEST_F(ThreadedSearchTest, ViewersReadTheTableWhileTheRunGoesOn) {
  int mismatches = 0;
  window_.on_result = [&](UiThreadWindow& w) {
    // Open every result as it is listed, as a user double-clicking would.
    if (w.OpenViewer(w.results.back()) != w.results.back().headword) ++mismatches;
  };
  OnUi([&] { window_.SearchCommand("a"); });
  ASSERT_TRUE(window_.WaitUntilIdle(kIdleWait));
  ExpectEndSequence();
  OnUi([&] {
    EXPECT_EQ(window_.results.size(), static_cast<std::size_t>(kFiles * kEntries));
    EXPECT_EQ(mismatches, 0);
  });
}

TEST_F(ThreadedSearchTest, LinkCommandsDuringARunNeverStartASecondWorker) {
  window_.settings.Txt = 1;
  int mismatches = 0;
  window_.on_result = [&](UiThreadWindow& w) {
    if (w.results.size() % 50 == 0) {
      w.LinkCommand("b");
      if (w.OpenViewer(w.results.back()) != w.results.back().headword) ++mismatches;
    }
  };
  OnUi([&] { window_.SearchCommand("a"); });
  // Link commands and Search presses from outside as well, while runs come
  // and go: each one lands in whatever state the window is in.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  int sent = 0;
  while (std::chrono::steady_clock::now() < until) {
    window_.ui().Post([this, odd = sent % 2 == 1] { window_.LinkCommand(odd ? "b" : "a1"); });
    if (++sent % 7 == 0) window_.ui().Post([this] { window_.SearchCommand("a2"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Let the chain of searches come to rest: idle, and no search started
  // by a command that was still queued.
  int started = -1;
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(window_.WaitUntilIdle(kIdleWait));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int now = 0;
    bool idle = false;
    OnUi([&] {
      now = window_.searches_started;
      idle = window_.run_flag().load() == 0;
    });
    if (idle && now == started && window_.WaitUntilIdle(seconds(0))) break;
    started = now;
  }
  EXPECT_EQ(window_.most_workers_running.load(), 1);
  OnUi([&] {
    EXPECT_GE(window_.searches_started, 2);
    EXPECT_GT(window_.link_commands_ignored, 0);
    EXPECT_EQ(mismatches, 0);
  });
}

TEST_F(ThreadedSearchTest, ClosingTheWindowDuringARunLeavesTheWorkerToFinishAlone) {
  window_.on_result = [&](UiThreadWindow& w) {
    if (w.results.size() == 100) w.Close();
  };
  ASSERT_TRUE(window_.ui().Send([&] { window_.SearchCommand("a"); }));
  // No one answers the worker any more; it must neither block nor touch the
  // window, and still run its end sequence.
  ASSERT_TRUE(window_.WaitUntilIdle(kIdleWait));
  EXPECT_EQ(window_.run_flag().load(), 0);
  EXPECT_GT(window_.calls_dropped.load(), 0);
  EXPECT_FALSE(window_.ui().Send([] {}));
  window_.ui().Stop();
  // The UI thread has ended, so its state may be read here.
  EXPECT_EQ(window_.results.size(), 100u);
  EXPECT_NE(window_.calls.back(), "idle");
}

TEST_F(ThreadedSearchTest, AStopDuringTheTableRebuildEndsWithAnEmptyTableAndNoMessage) {
  // A tree of many folders, so that the rebuild takes a while.
  constexpr int kFolders = 600;
  for (int i = 0; i < kFolders; ++i) fs_.AddFolder("/d/deep/" + std::to_string(i) + "/x/y");
  std::atomic<int> listed{0};
  fs_.on_list = [&](const std::string&) {
    // Slow listings once the stop is on its way, so that it lands mid-rebuild.
    if (listed.fetch_add(1) > 50) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  OnUi([&] { window_.SearchCommand("a"); });
  while (listed.load() < 50) std::this_thread::yield();
  window_.ui().Post([&] { window_.SearchCommand("a"); });  // the STOP button
  ASSERT_TRUE(window_.WaitUntilIdle(kIdleWait));
  ExpectEndSequence();
  EXPECT_LT(listed.load(), 3 * kFolders);
  OnUi([&] {
    EXPECT_EQ(window_.no_dictionary_messages, 0);
    EXPECT_TRUE(window_.results.empty());
    EXPECT_EQ(window_.DicCount(), 0);
    EXPECT_EQ(window_.calls, (std::vector<std::string>{"enable 0", "caption STOP", "enable 1",
                                                       "caption Search", "idle"}));
  });
}

}  // namespace
}  // namespace zek
