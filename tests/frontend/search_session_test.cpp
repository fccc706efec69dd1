#include "frontend/search_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "core/dictionary/dic_table.h"
#include "core/search/deinflect.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/recording_host.h"
#include "tests/support/test_executor.h"

namespace zek {
namespace {

using std::chrono::seconds;

// A host that holds the worker in its first call until the test lets go.
class HeldHost : public testing::RecordingHost {
 public:
  void EnableInputs(int value) override {
    RecordingHost::EnableInputs(value);
    if (value == 0) release.get_future().wait();
  }
  std::promise<void> release;
};

class ThreadedSearchSessionTest : public ::testing::Test {
 protected:
  ThreadedSearchSessionTest() { fs_.AddFile("/d/a.DIC", "#apple\n        fruit\n\n#grape\n"); }

  SearchInputs Inputs(std::string term) {
    Settings settings;
    std::snprintf(settings.DicDir, sizeof settings.DicDir, "/d");
    return {std::move(term), settings};
  }

  testing::FakeFileSystem fs_;
  DicTable table_;
  testing::TestExecutor executor_;
  SearchSession session_{table_, fs_, executor_};
};

TEST_F(ThreadedSearchSessionTest, AnEmptyTermStartsNothing) {
  int prepared = 0;
  SearchOutcome outcome = session_.RequestSearch([&] { return Inputs(""); },
                                                 [&] {
                                                   ++prepared;
                                                   return std::make_shared<HeldHost>();
                                                 });
  EXPECT_EQ(outcome, SearchOutcome::kEmptyTerm);
  EXPECT_EQ(prepared, 0);
  EXPECT_FALSE(session_.WorkerExists());
  EXPECT_TRUE(session_.MayTakeLinkCommand());
}

TEST_F(ThreadedSearchSessionTest, ARunGoesToItsEndAndTheNextOneStartsAfterIt) {
  for (const char* term : {"apple", "grape"}) {
    auto host = std::make_shared<testing::RecordingHost>();
    ASSERT_EQ(session_.RequestSearch([&] { return Inputs(term); }, [&] { return host; }),
              SearchOutcome::kStarted);
    ASSERT_TRUE(session_.WaitForWorker(seconds(30)));
    EXPECT_FALSE(session_.WorkerExists());
    ASSERT_EQ(host->Results().size(), 1u) << term;
    EXPECT_NE(host->Results()[0].find(term), std::string::npos);
    EXPECT_EQ(host->calls.back(), "idle");
  }
  EXPECT_EQ(session_.RunFlag().load(), 0);
}

// No thread to be had: nothing runs and nothing is left behind, so the next
// request, with a thread, starts as ever.
TEST_F(ThreadedSearchSessionTest, WithoutAThreadNothingRunsAndTheNextRequestStarts) {
  executor_.LimitStarts(0);
  auto refused = std::make_shared<testing::RecordingHost>();
  EXPECT_EQ(session_.RequestSearch([&] { return Inputs("apple"); }, [&] { return refused; }),
            SearchOutcome::kNoThread);
  EXPECT_FALSE(session_.WorkerExists());
  EXPECT_FALSE(session_.SearchUnderWay());
  EXPECT_TRUE(refused->calls.empty());

  executor_.LimitStarts(-1);
  auto host = std::make_shared<testing::RecordingHost>();
  ASSERT_EQ(session_.RequestSearch([&] { return Inputs("apple"); }, [&] { return host; }),
            SearchOutcome::kStarted);
  ASSERT_TRUE(session_.WaitForWorker(seconds(30)));
  EXPECT_EQ(host->Results().size(), 1u);
  EXPECT_TRUE(refused->calls.empty());
}

// The mode reaches the worker's job: a links-only run lists the entry whose
// link names the term, not the entry whose headword is the term.
TEST_F(ThreadedSearchSessionTest, ALinksOnlyRequestRunsALinksOnlyJob) {
  fs_.AddFile("/d/b.DIC", "#pear\n        \x81\x9agrape\n");
  for (bool links_only : {false, true}) {
    auto host = std::make_shared<testing::RecordingHost>();
    SearchInputs inputs = Inputs("grape");
    inputs.links_only = links_only;
    EXPECT_EQ(MakeSearchJob(inputs).links_only, links_only);
    ASSERT_EQ(session_.RequestSearch([&] { return inputs; }, [&] { return host; }),
              SearchOutcome::kStarted);
    ASSERT_TRUE(session_.WaitForWorker(seconds(30)));
    ASSERT_EQ(host->Results().size(), 1u) << links_only;
    EXPECT_NE(host->Results()[0].find(links_only ? "pear" : "grape"), std::string::npos)
        << host->Results()[0];
  }
}

TEST_F(ThreadedSearchSessionTest, WhileAWorkerExistsSearchOnlyStopsAndLinksAreRefused) {
  auto host = std::make_shared<HeldHost>();
  ASSERT_EQ(session_.RequestSearch([&] { return Inputs("apple"); }, [&] { return host; }),
            SearchOutcome::kStarted);
  EXPECT_TRUE(session_.WorkerExists());
  EXPECT_FALSE(session_.MayTakeLinkCommand());
  EXPECT_FALSE(session_.WaitForWorker(std::chrono::milliseconds(20)));

  bool read = false;
  SearchOutcome outcome = session_.RequestSearch(
      [&] {
        read = true;
        return Inputs("grape");
      },
      [&] { return std::make_shared<HeldHost>(); });
  EXPECT_EQ(outcome, SearchOutcome::kStopRequested);
  EXPECT_FALSE(read);  // a stop request reads nothing from the window
  EXPECT_EQ(session_.RunFlag().load(), 0);
  // RunFlag is 0 now, but the worker still exists: links stay refused.
  EXPECT_FALSE(session_.MayTakeLinkCommand());

  host->release.set_value();
  ASSERT_TRUE(session_.WaitForWorker(seconds(30)));
  EXPECT_TRUE(host->Results().empty());  // stopped before the file loop
  EXPECT_EQ(host->calls.back(), "idle");
  EXPECT_TRUE(session_.MayTakeLinkCommand());
}

// Regression: a click on STOP that landed just after the run had ended
// cleared the list and ran the whole search again.
TEST_F(ThreadedSearchSessionTest, APressAimedAtStopNeverStartsASearch) {
  EXPECT_FALSE(session_.PressMeansStop());  // no run yet
  auto host = std::make_shared<HeldHost>();
  ASSERT_EQ(session_.RequestSearch([&] { return Inputs("apple"); }, [&] { return host; }),
            SearchOutcome::kStarted);
  const bool pressed_during_run = session_.PressMeansStop();  // the button's press
  EXPECT_TRUE(pressed_during_run);
  host->release.set_value();
  ASSERT_TRUE(session_.WaitForWorker(seconds(30)));
  const auto ended = std::chrono::steady_clock::now();
  EXPECT_FALSE(session_.SearchUnderWay());

  int prepared = 0;
  auto prepare = [&] {
    ++prepared;
    return std::make_shared<testing::RecordingHost>();
  };
  // The release comes after the run's end: still the press's stop.
  EXPECT_EQ(session_.RequestSearch([&] { return Inputs("grape"); }, prepare, pressed_during_run),
            SearchOutcome::kStopRequested);
  EXPECT_EQ(prepared, 0);
  EXPECT_FALSE(session_.WorkerExists());
  // A press arriving just after the end was aimed at STOP too; one after the
  // grace is a new search.
  EXPECT_TRUE(session_.PressMeansStop(ended));
  EXPECT_FALSE(session_.PressMeansStop(ended + kLateStopGrace));
  EXPECT_EQ(session_.RequestSearch([&] { return Inputs("grape"); }, prepare,
                                   session_.PressMeansStop(ended + kLateStopGrace)),
            SearchOutcome::kStarted);
  ASSERT_TRUE(session_.WaitForWorker(seconds(30)));
  EXPECT_EQ(prepared, 1);
  // Commands that come from no pointer's press (a key, a link's posted
  // Search) are not held back by the grace.
  EXPECT_EQ(session_.RequestSearch([&] { return Inputs("grape"); }, prepare),
            SearchOutcome::kStarted);
  ASSERT_TRUE(session_.WaitForWorker(seconds(30)));
  EXPECT_EQ(prepared, 2);
}

TEST(FinishAfterCloseTest, SavesThenWaitsAndExitsNormallyWhenTheWorkerIsGone) {
  std::vector<std::string> steps;
  int code = FinishAfterClose([&] { steps.push_back("save"); },
                              [&](std::chrono::milliseconds t) {
                                steps.push_back("wait " + std::to_string(t.count()));
                                return true;
                              });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(steps, (std::vector<std::string>{"save", "wait 2000"}));
}

// Only 1 ticks a box; a box goes back as 1 or 0, the other settings as
// they were.
TEST(CheckBoxesTest, SettingsTickOnlyAtOneAndBoxesGoBackAsOneOrZero) {
  for (std::int32_t value : {0, 1, 2, -1}) {
    Settings settings;
    settings.Txt = value;
    settings.Lnk = value == 1 ? 0 : 1;
    const CheckBoxes boxes = CheckBoxesOf(settings);
    EXPECT_EQ(boxes.txt, value == 1) << value;
    EXPECT_EQ(boxes.lnk, value != 1) << value;
  }
  for (bool txt : {false, true}) {
    for (bool lnk : {false, true}) {
      Settings settings;
      settings.Txt = 7;
      settings.Lnk = 7;
      settings.Fzy = 3;
      TakeCheckBoxes(settings, {txt, lnk});
      EXPECT_EQ(settings.Txt, txt ? 1 : 0);
      EXPECT_EQ(settings.Lnk, lnk ? 1 : 0);
      EXPECT_EQ(settings.Fzy, 3);
    }
  }
}

// Fzy ticks its box at any non-zero value, Yom and Dfl only at 1; every box
// goes back as 1 or 0, and the other settings stay as they were.
TEST(DialogCheckBoxesTest, SettingsTickTheirBoxesAndBoxesGoBackAsOneOrZero) {
  for (std::int32_t value : {0, 1, 2, -1}) {
    Settings settings;
    settings.Fzy = value;
    settings.Yom = value;
    settings.Dfl = value == 1 ? 0 : 1;
    const DialogCheckBoxes boxes = DialogCheckBoxesOf(settings);
    EXPECT_EQ(boxes.fuzzy, value != 0) << value;
    EXPECT_EQ(boxes.readings, value == 1) << value;
    EXPECT_EQ(boxes.forms, value != 1) << value;
  }
  for (int bits = 0; bits < 8; ++bits) {
    Settings settings;
    settings.Fzy = settings.Yom = settings.Dfl = 5;
    settings.Txt = 3;
    TakeDialogCheckBoxes(settings, {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0});
    EXPECT_EQ(settings.Fzy, bits & 1);
    EXPECT_EQ(settings.Yom, (bits >> 1) & 1);
    EXPECT_EQ(settings.Dfl, (bits >> 2) & 1);
    EXPECT_EQ(settings.Txt, 3);
  }
}

// The job carries the cut term's dictionary forms only with Dfl 1, and never
// in a links-only run, which matches link targets by the term alone.
TEST(MakeSearchJobTest, FormsOnlyWithDflOneAndNotForLinksBack) {
  // 食べました after 71 bytes: the job holds 79, so 食べまし, and the forms
  // are the cut term's.
  const std::string term = std::string(71, 'a') + "\x90\x48\x82\xD7\x82\xDC\x82\xB5\x82\xBD";
  const struct {
    std::int32_t Dfl;
    bool links_only;
    bool forms;
  } cases[] = {{0, false, false}, {1, false, true}, {2, false, false}, {1, true, false}};
  for (const auto& c : cases) {
    SearchInputs inputs{term, Settings{}, c.links_only};
    inputs.settings.Dfl = c.Dfl;
    const SearchJob job = MakeSearchJob(inputs);
    ASSERT_EQ(std::string(job.SearchTerm), term.substr(0, 79));
    const std::vector<DictionaryForm> expected =
        c.forms ? Deinflect(job.SearchTerm) : std::vector<DictionaryForm>{};
    ASSERT_EQ(job.forms.size(), expected.size()) << c.Dfl << c.links_only;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(job.forms[i].form, expected[i].form);
      EXPECT_EQ(job.forms[i].rules, expected[i].rules);
    }
  }
}

// The window reads the run's job while it prepares for the run and after the
// run has ended: the rows it lists are that run's.
TEST_F(ThreadedSearchSessionTest, TheRunsJobIsKeptFromPrepareOnUntilTheNextSearch) {
  EXPECT_STREQ(session_.RunJob().SearchTerm, "");
  for (const char* term : {"apple", "grape"}) {
    std::string seen;
    auto host = std::make_shared<testing::RecordingHost>();
    ASSERT_EQ(session_.RequestSearch([&] { return Inputs(term); },
                                     [&] {
                                       seen = session_.RunJob().SearchTerm;
                                       return host;
                                     }),
              SearchOutcome::kStarted);
    EXPECT_EQ(seen, term);
    ASSERT_TRUE(session_.WaitForWorker(seconds(30)));
    EXPECT_STREQ(session_.RunJob().SearchTerm, term);
    EXPECT_EQ(host->Results().size(), 1u);
  }
}

}  // namespace
}  // namespace zek
