#include "core/search/search_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/dictionary/dic_file.h"
#include "core/dictionary/dic_format.h"
#include "core/dictionary/dic_table.h"
#include "core/search/fold_text.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/recording_host.h"
#include "tests/support/reference_scan.h"

namespace zek {
namespace {

using testing::FakeFileSystem;
using testing::RecordingHost;

const std::string kStar = "\x81\x9A";
const std::string kArrow = "\x81\xA8";
const std::string kBody = "        ";  // the 8 bytes before a body text

struct Mode {
  bool txt, lnk, fzy;
  ScanMethod method;
};

std::string Describe(const Mode& m) {
  return std::string(m.txt ? "t" : "-") + (m.lnk ? "l" : "-") + (m.fzy ? "f" : "-") +
         (m.method == ScanMethod::kAuto ? " auto" : " lines");
}

std::vector<Mode> AllModes() {
  std::vector<Mode> modes;
  for (int bits = 0; bits < 16; ++bits) {
    modes.push_back({(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0,
                     (bits & 8) != 0 ? ScanMethod::kLineByLine : ScanMethod::kAuto});
  }
  return modes;
}

// The calls ScanDictionary makes for one file, as the recording host writes them.
std::vector<std::string> Scan(const std::string& bytes, const std::string& term, const Mode& m,
                              std::uint32_t recorded_size, int stop_after_calls = -1) {
  std::string copy = bytes;
  copy.push_back('\0');
  DicFile file;
  file.data = copy.data();
  file.size = static_cast<std::int32_t>(bytes.size());
  char key[1024];
  FoldText(key, term.c_str(), m.fzy);
  RecordingHost host;
  std::atomic<std::int32_t> run_flag{1};
  host.on_call = [&](const std::string&) {
    if (stop_after_calls >= 0 && static_cast<int>(host.calls.size()) >= stop_after_calls) {
      run_flag.store(0);
    }
  };
  ScanParams p;
  p.row = 0;
  p.path = "/d/x.DIC";
  p.recorded_size = recorded_size;
  p.dic_count = 1;
  p.txt = m.txt;
  p.lnk = m.lnk;
  p.fzy = m.fzy;
  p.key = key;
  p.host = &host;
  p.run_flag = &run_flag;
  p.method = m.method;
  (void)ScanDictionary(p, file);
  return host.calls;
}

std::vector<std::string> Reference(const std::string& bytes, const std::string& term, const Mode& m,
                                   std::uint32_t recorded_size, int stop_after_calls = -1) {
  std::string copy = bytes;
  copy.push_back('\0');
  DicFile file;
  file.data = copy.data();
  file.size = static_cast<std::int32_t>(bytes.size());
  testing::ReferenceOptions o;
  o.txt = m.txt;
  o.lnk = m.lnk;
  o.fzy = m.fzy;
  o.recorded_size = recorded_size;
  o.stop_after_calls = stop_after_calls;
  return testing::ReferenceScan(file, term, o);
}

std::vector<std::string> ResultsOf(const std::vector<std::string>& calls) {
  std::vector<std::string> out;
  for (const std::string& c : calls) {
    if (c.rfind("result ", 0) == 0) out.push_back(c.substr(7));
  }
  return out;
}

// Each case: a file, a term, the options it needs, and the results expected
// (headword and offset) in every mode that has those options.
struct RuleCase {
  const char* name;
  std::string file;
  std::string term;
  bool txt, lnk, fzy;
  std::vector<std::string> results;
};

TEST(ScanDictionaryTest, MatchRulesInEveryMode) {
  const std::string link_line = kBody + kStar + "target (note)";
  const RuleCase cases[] = {
      {"suffix is cut before matching", "#abc (def)\n", "def", false, false, false, {}},
      {"headword shown whole", "#abc (def)\n", "abc", false, false, false, {"abc (def) 0 0"}},
      {"term across the cut", "#abc (def)\n", "c (d", false, false, false, {}},
      {"full-width parenthesis is no suffix",
       "#ab\x81\x40\x81\x69"
       "cd\x81\x6A\n",
       "cd",
       false,
       false,
       true,
       {"ab\x81\x40\x81\x69"
        "cd\x81\x6A 0 0"}},
      {"folded pair before a real suffix cuts",
       "#x\x81\x40\x81\x69y\x81\x6A (z)\n",
       "y",
       false,
       false,
       true,
       {}},
      {"suffix alone never matches", "# (abc)\n", "abc", false, false, false, {}},
      {"link target matches", "#h\n" + link_line + "\n", "targ", false, true, false, {"h 0 0"}},
      {"link suffix cut", "#h\n" + link_line + "\n", "note", false, true, false, {}},
      {"marker is not part of the target", "#h\n" + link_line + "\n", kStar, true, true, false, {}},
      {"body text holds the marker",
       "#h\n" + kBody + "ab" + kStar + "\n",
       kStar,
       true,
       true,
       false,
       {"h 0 0"}},
      {"link line as body text without Lnk",
       "#h\n" + link_line + "\n",
       "note",
       true,
       false,
       false,
       {"h 0 0"}},
      {"one result per entry",
       "#key\n" + kBody + "key\n" + kBody + kStar + "key\n",
       "key",
       true,
       true,
       false,
       {"key 0 0"}},
      {"body before the first headword", kBody + "key\n#h\n", "key", true, false, false, {}},
      {"body after an other line", "#h\n\tx\n" + kBody + "key\n", "key", true, false, false, {}},
      {"empty line ends the entry", "#h\n\n" + kBody + "key\n", "key", true, false, false, {}},
      {"short body never matches", "#h\n       k\n", "k", true, false, false, {}},
      {"later entry found at its offset",
       "#a\n" + kBody + "x\n\n#b\n" + kBody + "key\n",
       "key",
       true,
       false,
       false,
       {"b 0 14"}},
      {"fuzzy kana",
       "#\x83\x4B\x83\x62\x83\x52\x83\x45\n",
       "\x82\xAA\x82\xC1",
       false,
       false,
       true,
       {"\x83\x4B\x83\x62\x83\x52\x83\x45 0 0"}},
      {"fuzzy width and case",
       "#\x82\x81\x82\x82\x82\x83\n",
       "ABC",
       false,
       false,
       true,
       {"\x82\x81\x82\x82\x82\x83 0 0"}},
      {"no match inside a character", "#\x83\x5C\n", "\x5C", false, false, false, {}},
      {"arrow link for the search",
       "#h\n" + kBody + kArrow + "dest\n",
       "dest",
       false,
       true,
       false,
       {"h 0 0"}},
      {"zero byte ends the headword", std::string("#ab\0key\n", 8), "key", false, false, false, {}},
      {"lone CR ends lines",
       "#a\r" + kBody + "key\r#key\r",
       "key",
       true,
       false,
       false,
       {"a 0 0", "key 0 15"}},
      {"headword line without a line break",
       "#last word",
       "word",
       false,
       false,
       false,
       {"last word 0 0"}},
      {"empty headword", "#\n", "x", false, false, false, {}},
      {"short body line does not hide a later headword",
       "#a\n \n#key\n",
       "key",
       true,
       false,
       false,
       {"key 0 5"}},
  };
  for (const RuleCase& c : cases) {
    for (const Mode& m : AllModes()) {
      // A case holds in every mode that has its options switched on.
      if (m.txt != c.txt || m.lnk != c.lnk || m.fzy != c.fzy) continue;
      std::vector<std::string> got = ResultsOf(Scan(c.file, c.term, m, 100));
      // Offsets in expectations are written as "headword row offset".
      std::vector<std::string> want;
      for (const std::string& r : c.results) want.push_back(r);
      EXPECT_EQ(got, want) << c.name << " [" << Describe(m) << "]";
      EXPECT_EQ(Scan(c.file, c.term, m, 100), Reference(c.file, c.term, m, 100))
          << c.name << " [" << Describe(m) << "]";
    }
  }
}

TEST(ScanDictionaryTest, ProgressAtTheFirstHeadwordAndEachNewPercentage) {
  std::string file(1000, ' ');
  for (int at : {0, 5, 10, 500}) file[static_cast<std::size_t>(at)] = '#';
  for (int at : {4, 9, 14, 499, 504}) file[static_cast<std::size_t>(at)] = '\n';
  for (const Mode& m : AllModes()) {
    std::vector<std::string> statuses;
    for (const std::string& c : Scan(file, "zzz", m, 1000)) {
      if (c.rfind("status", 0) == 0) statuses.push_back(c);
    }
    EXPECT_EQ(statuses,
              (std::vector<std::string>{"status   0% /d/x.DIC[1/1]", "status   1% /d/x.DIC[1/1]",
                                        "status  50% /d/x.DIC[1/1]"}))
        << Describe(m);
  }
  // A recorded size of 0 shows 100%; a file grown past its size goes past 100%.
  Mode plain{false, false, false, ScanMethod::kAuto};
  EXPECT_EQ(Scan("#a\n#b\n", "a", plain, 0),
            (std::vector<std::string>{"status 100% /d/x.DIC[1/1]", "repaint", "result a 0 0"}));
  EXPECT_EQ(Scan("#a\n#b\n", "b", plain, 2),
            (std::vector<std::string>{"status   0% /d/x.DIC[1/1]", "repaint",
                                      "status 150% /d/x.DIC[1/1]", "repaint", "result b 0 3"}));
}

// Files made of the pieces that the rules care about, in random order.
std::string RandomDictionary(std::mt19937& rng) {
  static const std::vector<std::string> kPieces = {"#key",
                                                   "#ke",
                                                   "#a key (key)",
                                                   "#\x83\x4C\x81\x5B",
                                                   "#\xB7\xB0",
                                                   "# (key)",
                                                   "#\x82\xAB\x81\x5B (x)",
                                                   "#ab\x81\x40\x81\x69key\x81\x6A",
                                                   kBody + "key",
                                                   kBody + kStar + "key (k)",
                                                   kBody + kArrow + "ke",
                                                   kBody + "\x81\x9Fkey",
                                                   "       key",
                                                   "\tkey",
                                                   "",
                                                   "-",
                                                   "#",
                                                   " ",
                                                   kBody +
                                                       "\x83\x5C"
                                                       "key",
                                                   "\x83"
                                                   "key",
                                                   "#\x83\x5Ckey",
                                                   std::string("#k\0ey", 5),
                                                   std::string(1030, 'k'),
                                                   "#" + std::string(1022, 'e') + "key",
                                                   std::string(1023, 'x'),
                                                   "#k\xDE"
                                                   "ey",
                                                   "#\x88\x9F\x83\x4C",
                                                   kBody +
                                                       "\x88\x9F"
                                                       "key",
                                                   "#\x82\xA9\x88\x9F (\x88\x9F)",
                                                   kBody + kStar + "\x88\x9F\x82\xAB"};
  static const std::vector<std::string> kBreaks = {"\n", "\r\n", "\r", "\n", "\n"};
  std::string file;
  int lines = static_cast<int>(rng() % 60);
  for (int i = 0; i < lines; ++i) {
    file += kPieces[rng() % kPieces.size()];
    if (i + 1 < lines || rng() % 2) file += kBreaks[rng() % kBreaks.size()];
  }
  return file;
}

TEST(ScanDictionaryTest, AgreesWithTheReferenceWalkOnRandomFiles) {
  std::mt19937 rng(42);
  const std::string terms[] = {"key",
                               "ke",
                               "k",
                               "\x83\x4C",
                               "KEY",
                               "-",
                               "\x5C",
                               "e"
                               "key",
                               "y (k",
                               "\x82\xAB",
                               "\x88\x9F",
                               "\x88\x9F\x83\x4C",
                               "\x83\x4C\x88\x9F"};
  for (int round = 0; round < 400; ++round) {
    std::string file = RandomDictionary(rng);
    const std::string& term = terms[rng() % std::size(terms)];
    std::uint32_t size = static_cast<std::uint32_t>(rng() % 3 == 0 ? rng() % 50 : file.size());
    int stop = rng() % 4 == 0 ? static_cast<int>(1 + rng() % 12) : -1;
    for (const Mode& m : AllModes()) {
      ASSERT_EQ(Scan(file, term, m, size, stop), Reference(file, term, m, size, stop))
          << "round " << round << " [" << Describe(m) << "] term " << term << " stop " << stop;
    }
  }
}

// A whole run of "key" over the fake tree, as a front-end would start it.
class SearchRunTest : public ::testing::Test {
 protected:
  void Run(const char* dic_dir, SearchHost& sink) {
    SearchJob job;
    std::snprintf(job.SearchTerm, sizeof job.SearchTerm, "key");
    std::snprintf(job.settings.DicDir, sizeof job.settings.DicDir, "%s", dic_dir);
    SearchRun(job, table, fs, sink, run_flag);
  }
  void Run(const char* dic_dir) { Run(dic_dir, host); }

  FakeFileSystem fs;
  DicTable table;
  RecordingHost host;
  std::atomic<std::int32_t> run_flag{0};
};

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

TEST_F(SearchRunTest, NoDictionaryShowsTheMessageOnce) {
  Run("/none");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"enable 0", "caption STOP", "message", "enable 1",
                                                  "caption Search", "idle"}));
}

TEST_F(SearchRunTest, StopDuringTheRebuildShowsNoMessage) {
  fs.AddFile("/d/a/x.DIC", "#key\n");
  fs.on_list = [&](const std::string&) { run_flag.store(0); };
  Run("/d");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"enable 0", "caption STOP", "enable 1",
                                                  "caption Search", "idle"}));
  EXPECT_EQ(table.DicCount(), 0);
}

TEST_F(SearchRunTest, StopAfterAResultScansNoFurtherFile) {
  fs.AddFile("/d/a.DIC", "#key one\n#key two\n");
  fs.AddFile("/d/b.DIC", "#key three\n");
  host.on_call = [&](const std::string& call) {
    if (call.rfind("result", 0) == 0) run_flag.store(0);
  };
  Run("/d");
  EXPECT_EQ(host.Results(), (std::vector<std::string>{"result key one 0 0"}));
}

TEST_F(SearchRunTest, ResultsBeyondRow255NameTheirRow) {
  for (int i = 0; i < 300; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/d/%03d.DIC", i);
    fs.AddFile(name, i == 299 ? "#key\n" : "#other\n");
  }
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
  std::string big;
  while (big.size() < (20u << 20)) big += "#filler\n" + kBody + "text of no interest\n\n";
  const std::size_t far_offset = big.size();
  big += "#key far\n";
  fs.AddFile("/d/299.DIC", "#x\n#key in row 299\n");
  fs.AddFile("/d/big.DIC", big);
  struct Found {
    std::string headword;
    EntryLocator locator;
  };
  std::vector<Found> found;
  struct Collect : RecordingHost {
    std::vector<Found>* out;
    void AddResult(std::string_view headword, std::uint32_t row, std::uint32_t offset) override {
      out->push_back({std::string(headword), MakeEntryLocator(row, offset)});
    }
  } collect;
  collect.out = &found;
  Run("/d", collect);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(LocatorRow(found[0].locator), 299u);
  EXPECT_EQ(LocatorOffset(found[1].locator), far_offset);
  for (const Found& f : found) {
    DicFilePtr file(DicOpen(table.rows[LocatorRow(f.locator)].path, fs));
    ASSERT_TRUE(file);
    DicSeek(file.get(), static_cast<std::int32_t>(LocatorOffset(f.locator)), 0);
    char line[1024];
    ASSERT_NE(DicReadLine(line, 1024, file.get()), nullptr);
    EXPECT_EQ(std::string(line), "#" + f.headword + "\n");
  }
}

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

// Read-ahead: a reader thread scans ahead of the host calls. The host must see
// the calls of a plain run, wherever a stop request falls and however the
// two threads meet.
class ThreadedReadAheadTest : public ::testing::Test {
 protected:
  // The calls of a run of `term` over /d; the stop request comes with call
  // number `stop_at` (1-based), and every `slow_every`th call takes a while.
  std::vector<std::string> Run(ReadAhead read_ahead, const Mode& m, const std::string& term,
                               int stop_at, int slow_every = 0) {
    SearchJob job;
    std::snprintf(job.SearchTerm, sizeof job.SearchTerm, "%s", term.c_str());
    std::snprintf(job.settings.DicDir, sizeof job.settings.DicDir, "/d");
    job.settings.Txt = m.txt ? 1 : 0;
    job.settings.Lnk = m.lnk ? 1 : 0;
    job.settings.Fzy = m.fzy ? 1 : 0;
    RecordingHost host;
    std::atomic<std::int32_t> run_flag{0};
    host.on_call = [&](const std::string&) {
      const int n = static_cast<int>(host.calls.size());
      if (n == stop_at) run_flag.store(0);
      if (slow_every > 0 && n % slow_every == 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
    };
    DicTable table;
    SearchRun(job, table, fs, host, run_flag, m.method, read_ahead);
    return host.calls;
  }

  FakeFileSystem fs;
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

}  // namespace
}  // namespace zek
