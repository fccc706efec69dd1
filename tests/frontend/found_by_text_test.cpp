// Why a row is listed: the tooltip text of a row found through a dictionary
// form, and the forms a run's summary names.
#include "frontend/found_by_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/search/search_run.h"

namespace zek {
namespace {

// Code page 932.
const std::string kTabemashita = "\x90\x48\x82\xD7\x82\xDC\x82\xB5\x82\xBD";  // 食べました
const std::string kTaberu = "\x90\x48\x82\xD7\x82\xE9";                       // 食べる
const std::string kTabe = "\x90\x48\x82\xD7";                                 // 食べ
const std::string kMasuTa = "\x82\xDC\x82\xB7\x81\x45\x82\xBD";               // ます・た
// The blanks on both sides belong to the separator, so the expected texts add none around it.
const std::string kFrom = " \x81\xA9 ";                                       // " ← "
const std::string kAnd = "\x81\x41";                                          // "、"

// Forms 0 and 1 are present whatever the count, and only form 0 has real rule names. From 2 on a
// form is named after its index, "f2", "f3", with empty rules, so an expected text shows which
// index was picked.
SearchJob JobWithForms(int count) {
  SearchJob job;
  CopyBounded(job.SearchTerm, sizeof job.SearchTerm, kTabemashita);
  job.forms.push_back({kTaberu, kMasuTa});
  job.forms.push_back({kTabe, "x"});
  for (int i = 2; i < count; ++i) job.forms.push_back({"f" + std::to_string(i), ""});
  return job;
}

// The first member of FoundBy is an index into job.forms, with -1 for the search term itself,
// which needs no explanation and gives "". Index 2 in a job of two forms is one past the end and
// must give "" too.
TEST(FoundByTextTest, NamesTheFormTheTermAndTheRulesOfARowFoundThroughAForm) {
  const SearchJob job = JobWithForms(2);
  const struct {
    const char* name;
    FoundBy found;
    std::string text;
  } cases[] = {
      {"the form in the head",
       {0, MatchPlace::kHead},
       kTaberu + kFrom + kTabemashita + " (" + kMasuTa + ")"},
      {"the form in the reading", {1, MatchPlace::kReading}, kTabe + kFrom + kTabemashita + " (x)"},
      {"the term itself", {-1, MatchPlace::kHead}, ""},
      {"the term in the reading", {-1, MatchPlace::kReading}, ""},
      {"the term in a body line", {-1, MatchPlace::kBody}, ""},
      {"a form the job does not hold", {2, MatchPlace::kHead}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FoundByText(job, c.found), c.text) << c.name;

  // A form without rules shows none.
  EXPECT_EQ(FoundByText(JobWithForms(3), {2, MatchPlace::kHead}), "f2" + kFrom + kTabemashita);
}

// Bit i of the mask stands for forms[i]. 0b10011 sets bits 0, 1 and 4, so the third name is f4.
// 0b111101 sets five bits, 0 and 2 to 5: the first three are named and the other two become the
// count 2. Exactly three forms get no count. The expected count is split into two literals because
// the digit 2 would otherwise be read into the \xA9 escape before it. Bit 40 has no form in a job
// of six and adds nothing.
TEST(FoundByTextTest, TheSummaryNamesTheFormsThatFoundRowsInTheJobsOrder) {
  const std::string first = kTaberu + kFrom + kTabemashita + " (" + kMasuTa + ")";
  const std::string second = kTabe + kFrom + kTabemashita + " (x)";
  const std::string f = kFrom + kTabemashita;
  const SearchJob job = JobWithForms(6);
  const struct {
    const char* name;
    std::uint64_t found;
    std::string text;
  } cases[] = {
      {"none", 0, ""},
      {"one", 0b1, first},
      {"the second alone", 0b10, second},
      {"two, joined", 0b11, first + kAnd + second},
      {"three", 0b10011, first + kAnd + second + kAnd + "f4" + f},
      // ほか2つ: two more than the summary names.
      {"five: three named, the rest counted", 0b111101,
       first + kAnd + "f2" + f + kAnd + "f3" + f + kAnd +
           "\x82\xD9\x82\xA9"
           "2\x82\xC2"},
      {"bits past the job's forms", std::uint64_t{1} << 40, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormsFoundText(job, c.found), c.text) << c.name;
}

}  // namespace
}  // namespace zek
