#include "core/search/read_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/dictionary/dic_table.h"
#include "core/search/run_knobs.h"
#include "core/search/search_run.h"
#include "tests/core/search/scan_cases.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/recording_host.h"
#include "tests/support/test_executor.h"

namespace zek {
namespace {

using testing::AllModes;
using testing::Describe;
using testing::FakeFileSystem;
using testing::kBody;
using testing::Mode;
using testing::RandomDictionary;
using testing::RecordingHost;
using testing::TestExecutor;

// Read-ahead: a reader thread scans ahead of the host calls. The host must see
// the calls of a plain run, wherever a stop request falls and however the
// two threads meet.
class ThreadedReadAheadTest : public ::testing::Test {
 protected:
  // The calls of a run of `term` over /d; the stop request comes with call
  // number `stop_at` (1-based), and every `slow_every`th call takes a while.
  std::vector<std::string> Run(ReadAhead read_ahead, const Mode& m, const std::string& term,
                               int stop_at, int slow_every = 0) {
    RunKnobs knobs;
    knobs.scan_method = m.method;
    knobs.read_ahead = read_ahead;
    return Run(knobs, m, term, stop_at, slow_every);
  }

  std::vector<std::string> Run(const RunKnobs& knobs, const Mode& m, const std::string& term,
                               int stop_at, int slow_every = 0) {
    SearchJob job;
    std::snprintf(job.SearchTerm, sizeof job.SearchTerm, "%s", term.c_str());
    job.settings = testing::SettingsOf(m);
    for (const std::string& f : forms) job.forms.push_back({f, ""});
    std::snprintf(job.settings.DicDir, sizeof job.settings.DicDir, "/d");
    RecordingHost host;
    host.record_found = m.found;
    std::atomic<std::int32_t> run_flag{0};
    host.on_call = [&](const std::string&) {
      const int n = static_cast<int>(host.calls.size());
      if (n == stop_at) run_flag.store(0);
      if (slow_every > 0 && n % slow_every == 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
    };
    DicTable table;
    SearchRun(job, table, fs, host, run_flag, executor, knobs);
    return host.calls;
  }

  FakeFileSystem fs;
  TestExecutor executor;
  std::vector<std::string> forms;  // the jobs' dictionary forms
};

TEST_F(ThreadedReadAheadTest, MakesThePlainRunsCallsWhereverAStopFalls) {
  std::mt19937 rng(7);
  const std::string terms[] = {"key", "k", "\x83\x4C", "KEY", "\x88\x9F"};
  const std::vector<Mode> modes = AllModes();
  for (int round = 0; round < 40; ++round) {
    fs = FakeFileSystem();
    const int files = 1 + static_cast<int>(rng() % 6);
    for (int f = 0; f < files; ++f) {
      const std::string path = "/d/" + std::to_string(f) + ".DIC";
      fs.AddFile(path, RandomDictionary(rng));
      // Listed as large: read only once the worker has made every call before.
      if (rng() % 4 == 0) fs.SetListedSize(path, 80u << 20);
    }
    const std::string& term = terms[rng() % std::size(terms)];
    const Mode& m = modes[rng() % modes.size()];
    const std::vector<std::string> plain = Run(ReadAhead::kNever, m, term, -1);
    SCOPED_TRACE(::testing::Message()
                 << "round " << round << " [" << Describe(m) << "] term " << term);
    ASSERT_EQ(Run(ReadAhead::kAlways, m, term, -1), plain);
    for (int stop = 1; stop <= static_cast<int>(plain.size()); ++stop) {
      ASSERT_EQ(Run(ReadAhead::kAlways, m, term, stop, round % 3 == 0 ? 2 : 0),
                Run(ReadAhead::kNever, m, term, stop))
          << "stop at call " << stop;
    }
  }
}

TEST_F(ThreadedReadAheadTest, AReaderFarAheadOfASlowHostStopsWithIt) {
  // More calls than the reader may queue, so it also waits for room.
  std::string many;
  for (int i = 0; i < 30000; ++i) many += "#key " + std::to_string(i) + "\n" + kBody + "key\n";
  fs.AddFile("/d/a.DIC", many);
  fs.AddFile("/d/b.DIC", "#key b\n");
  const Mode m{true, false, false, ScanMethod::kAuto};
  const std::vector<std::string> plain = Run(ReadAhead::kNever, m, "key", -1);
  ASSERT_GT(plain.size(), 30000u);
  const int last = static_cast<int>(plain.size());
  for (int stop : {3, 4, 150, 9001, 20000, last - 5, last - 3, -1}) {
    EXPECT_EQ(Run(ReadAhead::kAlways, m, "key", stop, 997), Run(ReadAhead::kNever, m, "key", stop))
        << "stop at call " << stop;
  }
}

// Several scanning threads, windows of a few bytes and files cut into parts
// of a few bytes: every seam between parts (an entry open across it, a
// progress step repeated on both sides, a CR LF on either side) meets the
// worker, which must still make the plain run's calls wherever a stop falls.
TEST_F(ThreadedReadAheadTest, SeveralThreadsAndPartsMakeThePlainRunsCalls) {
  std::mt19937 rng(11);
  const std::string terms[] = {"key", "k", "\x83\x4C", "KEY", "\x88\x9F", "ke"};
  const std::vector<Mode> modes = AllModes();
  const int thread_counts[] = {1, 2, 3, 4, 8};
  const std::size_t windows[] = {1, 3, 64, 1024, 0};
  const std::int64_t parts[] = {3, 40, 200, 1030, 0};
  // Budgets of a few bytes make scanners wait for the worker at every call,
  // those of later parts also for the parts before them.
  const std::size_t budgets[] = {1, 100, 0};
  for (int round = 0; round < 40; ++round) {
    fs = FakeFileSystem();
    const int files = 1 + static_cast<int>(rng() % 4);
    for (int f = 0; f < files; ++f) {
      std::string bytes;
      for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) bytes += RandomDictionary(rng);
      fs.AddFile("/d/" + std::to_string(f) + ".DIC", bytes);
    }
    const std::string& term = terms[rng() % std::size(terms)];
    const Mode& m = modes[rng() % modes.size()];
    RunKnobs knobs;
    knobs.scan_method = m.method;
    knobs.read_ahead = ReadAhead::kAlways;
    knobs.threads = thread_counts[rng() % std::size(thread_counts)];
    knobs.window_bytes = windows[rng() % std::size(windows)];
    knobs.part_bytes = parts[rng() % std::size(parts)];
    knobs.part_budget_bytes = budgets[rng() % std::size(budgets)];
    const std::vector<std::string> plain = Run(ReadAhead::kNever, m, term, -1);
    SCOPED_TRACE(::testing::Message()
                 << "round " << round << " [" << Describe(m) << "] term " << term << " threads "
                 << knobs.threads << " window " << knobs.window_bytes << " part "
                 << knobs.part_bytes << " budget " << knobs.part_budget_bytes);
    ASSERT_EQ(Run(knobs, m, term, -1), plain);
    // Random stops, and the first and last calls.
    std::vector<int> stops = {1, static_cast<int>(plain.size())};
    for (int k = 0; k < 4 && !plain.empty(); ++k) {
      stops.push_back(1 + static_cast<int>(rng() % plain.size()));
    }
    for (int stop : stops) {
      ASSERT_EQ(Run(knobs, m, term, stop, round % 3 == 0 ? 2 : 0),
                Run(ReadAhead::kNever, m, term, stop))
          << "stop at call " << stop;
    }
  }
}

// Readings and dictionary forms through parts of a few bytes: a reading or
// a body line's match carried across a seam keeps its place, and a form
// its index.
TEST_F(ThreadedReadAheadTest, ReadingsAndFormsThroughPartsMakeThePlainRunsCalls) {
  std::mt19937 rng(21);
  const std::string terms[] = {"key", "ke", "y)", "\x88\x9F", "\x82\xAB"};
  const std::vector<Mode> modes = testing::WideModes();
  const std::int64_t parts[] = {3, 40, 1030};
  for (int round = 0; round < 40; ++round) {
    fs = FakeFileSystem();
    const int files = 1 + static_cast<int>(rng() % 3);
    for (int f = 0; f < files; ++f) {
      std::string bytes;
      for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) {
        bytes += testing::RandomWideDictionary(rng);
      }
      fs.AddFile("/d/" + std::to_string(f) + ".DIC", bytes);
    }
    forms = testing::RandomForms(rng);
    const std::string& term = terms[rng() % std::size(terms)];
    const Mode& m = modes[rng() % modes.size()];
    RunKnobs knobs;
    knobs.scan_method = m.method;
    knobs.read_ahead = ReadAhead::kAlways;
    knobs.threads = 1 + static_cast<int>(rng() % 3);
    knobs.window_bytes = 1 + rng() % 50;
    knobs.part_bytes = parts[rng() % std::size(parts)];
    const std::vector<std::string> plain = Run(ReadAhead::kNever, m, term, -1);
    SCOPED_TRACE(::testing::Message() << "round " << round << " [" << Describe(m) << "] term "
                                      << term << " part " << knobs.part_bytes);
    ASSERT_EQ(Run(knobs, m, term, -1), plain);
    if (plain.empty()) continue;
    const int stop = 1 + static_cast<int>(rng() % plain.size());
    ASSERT_EQ(Run(knobs, m, term, stop), Run(ReadAhead::kNever, m, term, stop))
        << "stop at call " << stop;
  }
}

TEST_F(ThreadedReadAheadTest, ManyPartsOfOneLargeFileOnEveryThread) {
  // One file of many entries in parts of 4 KiB; entries with long bodies
  // cross the seams. More calls than a part may hold queued.
  std::string many;
  for (int i = 0; i < 20000; ++i) {
    many += "#key " + std::to_string(i) + "\r\n";
    for (int b = 0; b < i % 7; ++b) many += kBody + (b == 5 ? "key" : "x") + "\r\n";
  }
  fs.AddFile("/d/a.DIC", many);
  for (const Mode& m :
       {Mode{true, false, false, ScanMethod::kAuto}, Mode{false, false, false, ScanMethod::kAuto},
        Mode{true, true, true, ScanMethod::kLineByLine}}) {
    const std::vector<std::string> plain = Run(ReadAhead::kNever, m, "key", -1);
    RunKnobs knobs;
    knobs.scan_method = m.method;
    knobs.read_ahead = ReadAhead::kAlways;
    knobs.threads = 4;
    knobs.part_bytes = 4096;
    const int last = static_cast<int>(plain.size());
    // With the default budget, then with one that holds the parts behind
    // the first to a few hundred calls together.
    for (std::size_t budget : {std::size_t{0}, std::size_t{2048}}) {
      knobs.part_budget_bytes = budget;
      for (int stop : {-1, 1, 777, last / 2, last - 1}) {
        EXPECT_EQ(Run(knobs, m, "key", stop, 991), Run(ReadAhead::kNever, m, "key", stop))
            << Describe(m) << " budget " << budget << " stop at call " << stop;
      }
    }
  }
}

TEST(ReadAheadThreadsTest, CountsComeFromTheProcessorsGiven) {
  struct Case {
    ReadAhead mode;
    int knob_threads;
    int processors;
    bool reads_ahead;
    int threads;
  };
  const Case cases[] = {
      // One processor: the scanners would only take turns with the worker.
      {ReadAhead::kAuto, 0, 1, false, 1},
      {ReadAhead::kAlways, 0, 1, true, 1},
      {ReadAhead::kAuto, 0, 2, true, 2},
      {ReadAhead::kAuto, 0, kMaxScanThreads, true, kMaxScanThreads},
      {ReadAhead::kAuto, 0, 3 * kMaxScanThreads, true, kMaxScanThreads},
      {ReadAhead::kNever, 0, 16, false, kMaxScanThreads},
      // A count asked for is taken as it is.
      {ReadAhead::kAuto, 3, 16, true, 3},
      {ReadAhead::kAlways, 12, 1, true, 12},
  };
  for (const Case& c : cases) {
    RunKnobs knobs;
    knobs.threads = c.knob_threads;
    EXPECT_EQ(UseReadAhead(c.mode, c.processors), c.reads_ahead) << c.processors;
    EXPECT_EQ(ScanThreads(knobs, c.processors), c.threads)
        << c.knob_threads << " on " << c.processors;
  }
}

// The scanning threads are the executor's: as many as its processors (or the
// knob) say, none on one processor, and a run that gets fewer, or none, still
// makes the plain run's calls.
TEST_F(ThreadedReadAheadTest, TakesItsThreadsFromTheExecutor) {
  for (int f = 0; f < 5; ++f) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += "#key " + std::to_string(f * 1000 + i) + "\nkey\n";
    fs.AddFile("/d/" + std::to_string(f) + ".DIC", bytes);
  }
  const Mode m{true, false, false, ScanMethod::kAuto};
  const std::vector<std::string> plain = Run(ReadAhead::kNever, m, "key", -1);
  ASSERT_GT(plain.size(), 1500u);
  struct Case {
    int processors;
    ReadAhead mode;
    int starts;  // that succeed; -1: all
    int started;
  };
  const Case cases[] = {
      {1, ReadAhead::kAuto, -1, 0},   {3, ReadAhead::kAuto, -1, 3},  {3, ReadAhead::kNever, -1, 0},
      {1, ReadAhead::kAlways, -1, 1}, {4, ReadAhead::kAlways, 1, 1}, {4, ReadAhead::kAlways, 0, 0},
  };
  for (const Case& c : cases) {
    TestExecutor given(c.processors);
    given.LimitStarts(c.starts);
    SearchJob job;
    std::snprintf(job.SearchTerm, sizeof job.SearchTerm, "key");
    job.settings = testing::SettingsOf(m);
    for (const std::string& f : forms) job.forms.push_back({f, ""});
    std::snprintf(job.settings.DicDir, sizeof job.settings.DicDir, "/d");
    RecordingHost host;
    host.record_found = m.found;
    std::atomic<std::int32_t> run_flag{0};
    DicTable table;
    RunKnobs knobs;
    knobs.read_ahead = c.mode;
    SearchRun(job, table, fs, host, run_flag, given, knobs);
    EXPECT_EQ(host.calls, plain) << c.processors << " processors, " << c.starts << " starts";
    EXPECT_EQ(given.started(), c.started)
        << c.processors << " processors, " << c.starts << " starts";
  }
}

}  // namespace
}  // namespace zek
