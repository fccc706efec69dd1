/*
 * Runs whole searches for a term over a fake file tree and checks the calls the host receives,
 * recorded as text, and the rows left in the dictionary table. The fixture owns the tree, table
 * and run flag, so hooks on folder listings and host calls can remove a file or clear the flag at
 * an exact point of a run. Clearing the flag is how a test asks for a stop. Later tests use a host
 * that also keeps the run summary and compare its counts with the files added. A recorded result
 * reads as headword, table row and byte offset of the headword line.
 */
#include "core/search/search_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/dictionary/dic_file.h"
#include "core/dictionary/dic_format.h"
#include "core/dictionary/dic_table.h"
#include "core/search/run_knobs.h"
#include "tests/core/search/scan_cases.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/recording_host.h"
#include "tests/support/test_executor.h"

namespace zek {
namespace {

using testing::FakeFileSystem;
using testing::kBody;
using testing::RecordingHost;

// A whole run of "key" over the fake tree, as a front-end would start it.
class SearchRunTest : public ::testing::Test {
 protected:
  // The sink is a parameter so that a test can collect results in a host of its own, while the
  // shorter overload records into host. Table and flag belong to the fixture, so both can be
  // inspected after the run returns.
  void Run(const char* dic_dir, SearchHost& sink) {
    SearchJob job;
    std::snprintf(job.SearchTerm, sizeof job.SearchTerm, "key");
    std::snprintf(job.settings.DicDir, sizeof job.settings.DicDir, "%s", dic_dir);
    SearchRun(job, table, fs, sink, run_flag, executor);
  }
  void Run(const char* dic_dir) { Run(dic_dir, host); }

  FakeFileSystem fs;
  DicTable table;
  RecordingHost host;
  // Starts at 0, and no test stores any other value, so SearchRun has to raise it itself. A hook
  // that stores 0 during a run therefore asks that run to stop.
  std::atomic<std::int32_t> run_flag{0};
  testing::TestExecutor executor;
};

// The files of a folder come before those of its subfolder: c.DIC is row 1 and s/b.DIC row 2,
// although b.DIC was added earlier. In b.DIC the match starts after the 3 bytes of "#x\n" in a
// file of 12 bytes, which gives offset 3 and the 25% status just before the result. The match at
// offset 0 of a.DIC brings no second status.
TEST_F(SearchRunTest, HostCallsInContractOrder) {
  fs.AddFile("/d/a.DIC", "#key\n");
  fs.AddFile("/d/s/b.DIC", "#x\n#key (k)\n");
  fs.AddFile("/d/c.DIC", "#nothing\n");
  Run("/d");
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"enable 0", "caption STOP", "status   0% /d/a.DIC[1/3]",
                                      "repaint", "result key 0 0", "status   0% /d/c.DIC[2/3]",
                                      "repaint", "status   0% /d/s/b.DIC[3/3]", "repaint",
                                      "status  25% /d/s/b.DIC[3/3]", "repaint",
                                      "result key (k) 2 3", "enable 1", "caption Search", "idle"}));
  EXPECT_EQ(run_flag.load(), 0);
  EXPECT_EQ(table.DicCount(), 3);
}

// The message comes while the button still reads STOP, before the controls are enabled again. An
// empty run closes with the same three calls as a full one.
TEST_F(SearchRunTest, NoDictionaryShowsTheMessageOnce) {
  Run("/none");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"enable 0", "caption STOP", "message", "enable 1",
                                                  "caption Search", "idle"}));
}

// An empty table alone must not bring up the message. Here the table is empty because the flag was
// cleared while the folder was being listed, so the run goes straight to its closing calls.
TEST_F(SearchRunTest, StopDuringTheRebuildShowsNoMessage) {
  fs.AddFile("/d/a/x.DIC", "#key\n");
  fs.on_list = [&](const std::string&) { run_flag.store(0); };
  Run("/d");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"enable 0", "caption STOP", "enable 1",
                                                  "caption Search", "idle"}));
  // The rebuild was cut short, so x.DIC is not left behind as a row.
  EXPECT_EQ(table.DicCount(), 0);
}

// The flag is cleared inside the host's result call, so the run must look at it again before the
// next result. Both the second match in a.DIC and the whole of b.DIC are dropped.
TEST_F(SearchRunTest, StopAfterAResultScansNoFurtherFile) {
  fs.AddFile("/d/a.DIC", "#key one\n#key two\n");
  fs.AddFile("/d/b.DIC", "#key three\n");
  host.on_call = [&](const std::string& call) {
    // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
    // test.
    if (call.rfind("result", 0) == 0) run_flag.store(0);
  };
  Run("/d");
  EXPECT_EQ(host.Results(), (std::vector<std::string>{"result key one 0 0"}));
}

// A row number kept in one byte would turn 299 into 43 (299 - 256). The zero-padded names make
// name order and insertion order the same, so file i lands on row i.
TEST_F(SearchRunTest, ResultsBeyondRow255NameTheirRow) {
  for (int i = 0; i < 300; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/d/%03d.DIC", i);
    fs.AddFile(name, i == 299 ? "#key\n" : "#other\n");
  }
  // The folder is given with a trailing slash here, and the stored path checked below must still
  // have a single one.
  Run("/d/");
  EXPECT_EQ(host.Results(), (std::vector<std::string>{"result key 299 0"}));
  EXPECT_STREQ(table.rows[299].path, "/d/299.DIC");
}

// A locator made from a result opens the same entry again, for rows past 255
// and for headword lines past 16 MiB alike.
TEST_F(SearchRunTest, LocatorsReReadTheirEntry) {
  for (int i = 0; i < 300; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/d/%03d.DIC", i);
    fs.AddFile(name, "#other\n");
  }
  // Grows past 20 MiB, so the offset of the last headword line needs more than 24 bits (16 MiB is
  // 2^24). The filler entries do not contain the term.
  std::string big;
  while (big.size() < (20u << 20)) big += "#filler\n" + kBody + "text of no interest\n\n";
  // Taken before the headword line is appended, so it is the offset of that line's '#'.
  const std::size_t far_offset = big.size();
  big += "#key far\n";
  // Reuses a name from the loop, so the match sits on row 299. The name big.DIC follows all the
  // numbered ones and adds a row after them.
  fs.AddFile("/d/299.DIC", "#x\n#key in row 299\n");
  fs.AddFile("/d/big.DIC", big);
  struct Found {
    std::string headword;
    EntryLocator locator;
  };
  std::vector<Found> found;
  // Makes the locator at the moment a result arrives, from the same row and offset the host was
  // given. The headword is copied into a string because the string_view does not own its bytes.
  struct Collect : RecordingHost {
    std::vector<Found>* out;
    void AddResult(std::string_view headword, std::uint32_t row, std::uint32_t offset,
                   FoundBy) override {
      out->push_back({std::string(headword), MakeEntryLocator(row, offset)});
    }
  } collect;
  // Must be set before the run, since AddResult writes through this pointer.
  collect.out = &found;
  Run("/d", collect);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(LocatorRow(found[0].locator), 299u);
  EXPECT_EQ(LocatorOffset(found[1].locator), far_offset);
  // Follows the path from a stored result back to its text: the locator's row gives the path, its
  // offset the place to seek to. Reading one line there must give back the headword with its '#',
  // which fails if either part was cut short.
  for (const Found& f : found) {
    DicFilePtr file(DicOpen(table.rows[LocatorRow(f.locator)].path, fs));
    ASSERT_TRUE(file);
    DicSeek(file.get(), static_cast<std::int32_t>(LocatorOffset(f.locator)), 0);
    char line[1024];
    ASSERT_NE(DicReadLine(line, 1024, file.get()), nullptr);
    EXPECT_EQ(std::string(line), "#" + f.headword + "\n");
  }
}

// The first entry is not listed, although its headword is the term and its body holds the plain
// word. The second is, because its body has the term right after the bytes 81 9A. Offset 18 is the
// length of the whole first entry: 5 bytes of headword line, kBody, and 5 bytes for "key\n\n".
TEST_F(SearchRunTest, LinksOnlyJobListsTheEntriesThatLinkToTheTerm) {
  fs.AddFile("/d/a.DIC", "#key\n" + kBody + "key\n\n#other\n" + kBody + "\x81\x9Akey (k)\n");
  SearchJob job;
  std::snprintf(job.SearchTerm, sizeof job.SearchTerm, "key");
  std::snprintf(job.settings.DicDir, sizeof job.settings.DicDir, "/d");
  job.settings.Txt = 1;
  job.links_only = true;
  SearchRun(job, table, fs, host, run_flag, executor);
  EXPECT_EQ(host.Results(), (std::vector<std::string>{"result other 0 18"}));
}

// Removing a.DIC at the second listing leaves the file count of the first, 2, with just one file
// to fill the rows.
TEST_F(SearchRunTest, UnopenableRowsAreSkippedSilently) {
  fs.AddFile("/d/a.DIC", "#key\n");
  fs.AddFile("/d/b.DIC", "#key\n");
  int lists = 0;
  fs.on_list = [&](const std::string&) {
    if (++lists == 2) fs.Remove("/d/a.DIC");
  };
  Run("/d");
  // b.DIC now fills row 0; the empty row 1 is counted but never opened.
  EXPECT_EQ(host.Statuses(), (std::vector<std::string>{"status   0% /d/b.DIC[1/2]"}));
  EXPECT_EQ(host.Results(), (std::vector<std::string>{"result key 0 0"}));
}

// A recording host that also keeps the run's summary and what came before it.
struct SummaryHost : RecordingHost {
  void ShowRunSummary(const RunSummary& s) override {
    summaries.push_back(s);
    // Compared later with the final number of calls: if the two are equal, no recorded call came
    // after the summary.
    calls_before_summary = calls.size();
  }
  std::vector<RunSummary> summaries;
  std::size_t calls_before_summary = 0;
};

// The counts of a summary in one line, so a test compares them all at once.
std::string Figures(const RunSummary& s) {
  // Leaves out the elapsed time, which differs from run to run and is checked on its own.
  return std::to_string(s.entries_listed) + " listed, " + std::to_string(s.files_scanned) + "/" +
         std::to_string(s.files_total) + " scanned, " + std::to_string(s.files_skipped) +
         " skipped, " + (s.stopped ? "stopped" : "finished");
}

class RunSummaryTest : public SearchRunTest {
 protected:
  // Expects exactly one summary in the host, so a test that calls this twice must replace
  // summary_host in between. The checks are EXPECTs because gtest's ASSERT macros cannot be used
  // in a function that returns a value.
  RunSummary RunFor(const char* term, ReadAhead read_ahead = ReadAhead::kAuto) {
    SearchJob job;
    std::snprintf(job.SearchTerm, sizeof job.SearchTerm, "%s", term);
    std::snprintf(job.settings.DicDir, sizeof job.settings.DicDir, "/d");
    SearchRun(job, table, fs, summary_host, run_flag, executor,
              RunKnobs{ScanMethod::kAuto, read_ahead});
    // The last call, after the contract's own, with RunFlag already 0.
    EXPECT_EQ(summary_host.summaries.size(), 1u);
    EXPECT_EQ(summary_host.calls_before_summary, summary_host.calls.size());
    EXPECT_EQ(summary_host.calls.back(), "idle");
    return summary_host.summaries.empty() ? RunSummary() : summary_host.summaries.back();
  }

  SummaryHost summary_host;
};

// Three results at 10 ms or more each give the lower bound of 30 ms. The removed b.DIC still
// counts in the total of 3, but as skipped and not as scanned.
TEST_F(RunSummaryTest, FinishedRunCountsResultsFilesAndTheTimeOfTheHostsCalls) {
  fs.AddFile("/d/a.DIC", "#key one\n#key two\n");
  fs.AddFile("/d/b.DIC", "#nothing\n");
  fs.AddFile("/d/c.DIC", "#key three\n");
  int lists = 0;
  fs.on_list = [&](const std::string&) {
    if (++lists == 2) fs.Remove("/d/b.DIC");  // listed, then gone: one empty row
  };
  summary_host.on_call = [](const std::string& call) {
    if (call.rfind("result", 0) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  const RunSummary s = RunFor("key");
  EXPECT_EQ(Figures(s), "3 listed, 2/3 scanned, 1 skipped, finished");
  EXPECT_GE(s.elapsed, std::chrono::milliseconds(30));  // the waits for the host count
}

// Files without a match count as scanned all the same.
TEST_F(RunSummaryTest, NothingFoundIsARunOverEveryFile) {
  fs.AddFile("/d/a.DIC", "#one\n");
  fs.AddFile("/d/b.DIC", "#two\n");
  EXPECT_EQ(Figures(RunFor("key")), "0 listed, 2/2 scanned, 0 skipped, finished");
}

// Without read-ahead the counts are exact: a.DIC counts as scanned although the stop came at its
// first match. With read-ahead only a range is certain for the files, but the number of listed
// entries stays 1.
TEST_F(RunSummaryTest, StoppedRunCountsWhatItDidBeforeTheStop) {
  fs.AddFile("/d/a.DIC", "#key one\n#key two\n");
  fs.AddFile("/d/b.DIC", "#key three\n");
  fs.AddFile("/d/c.DIC", "#key four\n");
  auto stop_at_the_first_result = [&](const std::string& call) {
    if (call.rfind("result", 0) == 0) run_flag.store(0);
  };
  summary_host.on_call = stop_at_the_first_result;
  EXPECT_EQ(Figures(RunFor("key", ReadAhead::kNever)), "1 listed, 1/3 scanned, 0 skipped, stopped");

  // A fresh host drops the first run's summary and calls. It drops the hook as well, so the hook
  // is set again.
  summary_host = SummaryHost();
  summary_host.on_call = stop_at_the_first_result;
  // A reader thread may have read ahead of the stop.
  const RunSummary ahead = RunFor("key", ReadAhead::kAlways);
  EXPECT_TRUE(ahead.stopped);
  EXPECT_EQ(ahead.entries_listed, 1u);
  EXPECT_GE(ahead.files_scanned, 1);
  EXPECT_LE(ahead.files_scanned, 3);
}

// Regression: stopped in file 3 of 8 with scanning threads that had opened
// every file ahead, the summary counted all eight although every row came
// from files 1-3.
TEST_F(RunSummaryTest, StopWithReadAheadCountsTheFilesWhoseRowsReachedTheHost) {
  // Counts the opens, made on the scanning threads.
  struct OpenCounter final : FileSystem {
    // Passes every call on to the wrapped file system and counts only OpenFile. The counter is
    // atomic because several threads can open files while the test reads it.
    explicit OpenCounter(FileSystem& inner) : fs(inner) {}
    PathStyle path_style() const override { return fs.path_style(); }
    bool ReadWholeFile(const char* path, std::unique_ptr<char[]>* data,
                       std::int32_t* size) override {
      return fs.ReadWholeFile(path, data, size);
    }
    std::unique_ptr<ReadableFile> OpenFile(const char* path) override {
      opened.fetch_add(1);
      return fs.OpenFile(path);
    }
    bool ListFolder(const char* folder, std::vector<FolderEntry>* entries) override {
      return fs.ListFolder(folder, entries);
    }
    FileSystem& fs;
    std::atomic<int> opened{0};
  } counter(fs);
  constexpr int kFiles = 8;
  for (int i = 0; i < kFiles; ++i) {
    fs.AddFile("/d/" + std::to_string(i) + ".DIC", "#key " + std::to_string(i) + "\n#other\n");
  }
  struct Case {
    ReadAhead read_ahead;
    int threads;
  } cases[] = {{ReadAhead::kNever, 0}, {ReadAhead::kAlways, 1}, {ReadAhead::kAlways, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.threads);
    summary_host = SummaryHost();
    counter.opened.store(0);
    // Waits inside the host call, which holds the run at the third file while the scanners go on.
    // The limit of 5 seconds turns missing read-ahead into a failed check on the open count
    // instead of an endless wait.
    summary_host.on_call = [&](const std::string& call) {
      if (call.rfind("result key 2", 0) != 0) return;
      // The third file's row has reached the host: let the scanners open
      // every file ahead of the worker before the stop.
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (c.read_ahead == ReadAhead::kAlways && counter.opened.load() < kFiles &&
             std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      run_flag.store(0);
    };
    SearchJob job;
    std::snprintf(job.SearchTerm, sizeof job.SearchTerm, "key");
    std::snprintf(job.settings.DicDir, sizeof job.settings.DicDir, "/d");
    RunKnobs knobs;
    knobs.read_ahead = c.read_ahead;
    knobs.threads = c.threads;
    SearchRun(job, table, counter, summary_host, run_flag, executor, knobs);
    ASSERT_EQ(summary_host.summaries.size(), 1u);
    if (c.read_ahead == ReadAhead::kAlways) {
      // Shows that the case was really set up: all 8 files were opened before the stop, so the 3
      // scanned files checked below cannot be a count of opens.
      EXPECT_EQ(counter.opened.load(), kFiles);
    }
    EXPECT_EQ(
        summary_host.Results(),
        (std::vector<std::string>{"result key 0 0 0", "result key 1 1 0", "result key 2 2 0"}));
    EXPECT_EQ(Figures(summary_host.summaries.back()), "3 listed, 3/8 scanned, 0 skipped, stopped");
  }
}

// The host sleeps 300 ms in the message call, so an elapsed time below that shows the wait was
// left out. This is the opposite of result calls, whose waits do count.
TEST_F(RunSummaryTest, EmptyRunLeavesTheMessagesWaitOut) {
  summary_host.on_call = [](const std::string& call) {
    if (call == "message") std::this_thread::sleep_for(std::chrono::milliseconds(300));
  };
  const RunSummary s = RunFor("key");
  EXPECT_EQ(Figures(s), "0 listed, 0/0 scanned, 0 skipped, finished");
  EXPECT_LT(s.elapsed, std::chrono::milliseconds(300));
}

// The total is 0 and not 1, because the table was never filled. Only the stopped flag tells this
// summary from that of a run that found no dictionaries.
TEST_F(RunSummaryTest, StopDuringTheRebuildIsAStoppedEmptyRun) {
  fs.AddFile("/d/a/x.DIC", "#key\n");
  fs.on_list = [&](const std::string&) { run_flag.store(0); };
  EXPECT_EQ(Figures(RunFor("key")), "0 listed, 0/0 scanned, 0 skipped, stopped");
}

}  // namespace
}  // namespace zek
