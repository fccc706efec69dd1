#include "frontend/result_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/dictionary/dic_table.h"
#include "frontend/found_row_queue.h"
#include "frontend/result_rows.h"
#include "tests/support/result_sort.h"

namespace zek {
namespace {

// Orders texts by their first byte only, so that rows differing later
// compare equal and show whether the sort keeps their order.
class FirstByteCollator : public Collator {
 public:
  int Compare(std::string_view a, std::string_view b, Text kind) const override {
    kinds.push_back(kind);
    return SortKey(a, kind).compare(SortKey(b, kind));
  }
  std::string SortKey(std::string_view text, Text kind) const override {
    kinds.push_back(kind);
    return std::string(text.substr(0, 1));
  }
  mutable std::vector<Text> kinds;
};

DicTable TableOf(const std::vector<std::string>& paths) {
  DicTable table;
  for (const std::string& p : paths) {
    DicTableEntry e;
    std::strncpy(e.path, p.c_str(), sizeof e.path - 1);
    table.rows.push_back(e);
  }
  return table;
}

std::vector<std::string> Headwords(const ResultStore& store) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < store.size(); ++i) out.emplace_back(store.Row(i).headword);
  return out;
}

TEST(ResultStoreTest, AppendsInOrderWithPathsAndLocators) {
  DicTable table = TableOf({"/d/a.DIC", "/d/b.DIC"});
  ResultStore store(NameEncoding::kUtf8);
  store.Append({{{"x1", 1, 10}, {"x2", 0, 20}}, {{"x3", 1, 30}}}, table);
  EXPECT_EQ(Headwords(store), (std::vector<std::string>{"x1", "x2", "x3"}));
  EXPECT_EQ(store.Path(0), "/d/b.DIC");
  EXPECT_EQ(store.Path(1), "/d/a.DIC");
  EXPECT_EQ(store.Row(2).locator, MakeEntryLocator(1, 30));
  EXPECT_EQ(store.PathCount(), 2u);

  store.ResetForSearch();
  EXPECT_EQ(store.size(), 0u);
  EXPECT_EQ(store.PathCount(), 0u);
}

// Each row keeps how it was found from the worker's queue on, also after a
// sort; the store knows which forms found rows until the next search.
TEST(ResultStoreTest, RowsKeepHowTheyWereFoundAndTheFormsThatFoundThem) {
  DicTable table = TableOf({"/d/a.DIC"});
  FoundRowQueue queue;
  queue.Add("b", 0, 0, {3, MatchPlace::kReading});
  queue.Add("a", 0, 1);
  queue.Add("c", 0, 2, {-1, MatchPlace::kLink});
  queue.Add("d", 0, 3, {0, MatchPlace::kHead});
  ResultStore store(NameEncoding::kUtf8);
  store.Append(queue.Take(), table);
  auto found_of = [&store](std::size_t row) {
    const FoundBy f = store.Found(row);
    return std::pair(f.form, f.place);
  };
  EXPECT_EQ(found_of(0), std::pair(3, MatchPlace::kReading));
  EXPECT_EQ(found_of(1), std::pair(-1, MatchPlace::kHead));
  EXPECT_EQ(found_of(2), std::pair(-1, MatchPlace::kLink));
  EXPECT_EQ(found_of(3), std::pair(0, MatchPlace::kHead));
  EXPECT_EQ(store.FormsFound(), 0b1001u);

  FirstByteCollator collator;
  ApplySort(store, PlanSort(store, ResultStore::kWordColumn, collator));
  ASSERT_EQ(Headwords(store), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(found_of(0), std::pair(-1, MatchPlace::kHead));
  EXPECT_EQ(found_of(1), std::pair(3, MatchPlace::kReading));

  store.ResetForSearch();
  EXPECT_EQ(store.FormsFound(), 0u);
}

TEST(ResultStoreTest, SortIsStableTurnsByClickAndNewRowsGoToTheEnd) {
  DicTable table = TableOf({"/d/z.DIC", "/d/a.DIC"});
  ResultStore store(NameEncoding::kUtf8);
  store.Append({{{"b1", 0, 0}, {"a1", 1, 0}, {"b2", 1, 0}, {"a2", 0, 0}}}, table);
  FirstByteCollator collator;

  std::vector<std::uint32_t> order = PlanSort(store, ResultStore::kWordColumn, collator);
  EXPECT_EQ(store.SortDir(ResultStore::kWordColumn), kAscending);
  std::vector<std::uint32_t> new_place = ApplySort(store, order);
  EXPECT_EQ(Headwords(store), (std::vector<std::string>{"a1", "a2", "b1", "b2"}));
  EXPECT_EQ(new_place, (std::vector<std::uint32_t>{2, 0, 3, 1}));

  // Second click: descending, equal texts still in the order they had.
  ApplySort(store, PlanSort(store, ResultStore::kWordColumn, collator));
  EXPECT_EQ(store.SortDir(ResultStore::kWordColumn), kDescending);
  EXPECT_EQ(Headwords(store), (std::vector<std::string>{"b1", "b2", "a1", "a2"}));
  // Descending: b sorts before a.
  EXPECT_LT(CompareResultRows(store, 0, 2, ResultStore::kWordColumn, collator), 0);
  EXPECT_EQ(CompareResultRows(store, 0, 1, ResultStore::kWordColumn, collator), 0);

  // The path column compares OS names, and turns its own SortDir only.
  collator.kinds.clear();
  ApplySort(store, PlanSort(store, ResultStore::kFileColumn, collator));
  EXPECT_EQ(Headwords(store), (std::vector<std::string>{"b1", "b2", "a1", "a2"}));
  EXPECT_EQ(store.SortDir(ResultStore::kWordColumn), kDescending);
  for (Collator::Text kind : collator.kinds) EXPECT_EQ(kind, Collator::Text::kOsName);

  store.Append({{{"a0", 0, 0}}}, table);
  EXPECT_EQ(store.Row(4).headword, "a0");
}

TEST(ResultStoreTest, ListTextsAreCutAtACharacterOfTheirEncoding) {
  // 62 ASCII bytes, then a two-byte character that the 63-byte cut would split.
  std::string cp932 = std::string(62, 'a') + "\x8a\x77";
  std::string utf8 = "/" + std::string(61, 'p') + "\xe5\xad\xa6";  // 学 at bytes 62-64
  DicTable table = TableOf({utf8, cp932});
  ResultStore names_utf8(NameEncoding::kUtf8);
  ResultStore names_cp932(NameEncoding::kCp932);
  names_utf8.Append({{{cp932, 0, 0}}}, table);
  names_cp932.Append({{{cp932, 1, 0}}}, table);

  EXPECT_EQ(names_utf8.ListText(0, ResultStore::kWordColumn), std::string(62, 'a'));
  EXPECT_EQ(names_utf8.ListText(0, ResultStore::kFileColumn), "/" + std::string(61, 'p'));
  EXPECT_EQ(names_cp932.ListText(0, ResultStore::kFileColumn), std::string(62, 'a'));
  EXPECT_EQ(names_utf8.Row(0).headword, cp932);  // the row keeps it whole
}

// Letter case does not count, and every byte becomes two, the second a
// zero byte: keys longer than the sorter's 8-byte prefixes, zero bytes in
// them, and many equal rows. (The tag after "#" takes no part: it tells
// equal rows apart in the list.)
class WideCaselessCollator : public Collator {
 public:
  int Compare(std::string_view a, std::string_view b, Text kind) const override {
    return SortKey(a, kind).compare(SortKey(b, kind));
  }
  std::string SortKey(std::string_view text, Text) const override {
    std::string key;
    for (char c : text) {
      key.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
      key.push_back('\0');
    }
    return key;
  }
};

// The rows as a list shows them: headword and file.
std::vector<std::string> Shown(const ResultStore& store) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < store.size(); ++i) {
    out.push_back(std::string(store.Row(i).headword) + "|" + std::string(store.Path(i)));
  }
  return out;
}

class TagBlindCollator : public WideCaselessCollator {
 public:
  std::string SortKey(std::string_view text, Text kind) const override {
    return WideCaselessCollator::SortKey(text.substr(0, text.find('#')), kind);
  }
  int Compare(std::string_view a, std::string_view b, Text kind) const override {
    return SortKey(a, kind).compare(SortKey(b, kind));
  }
};

// A store sorting in the background, and a way to wait for its sorts.
class BackgroundStore {
 public:
  explicit BackgroundStore(int threads) {
    store.SortInBackground([] { return std::make_unique<TagBlindCollator>(); },
                           [this] {
                             std::lock_guard<std::mutex> lock(mu_);
                             ++wakes_;
                             cv_.notify_all();
                           },
                           threads);
  }
  // Applies sorts as the window would when woken, until none is pending.
  bool Settle() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (store.SortPending()) {
      std::unique_lock<std::mutex> lock(mu_);
      if (!cv_.wait_until(lock, deadline,
                          [&] { return wakes_ > taken_ || !store.SortPending(); })) {
        return false;
      }
      taken_ = wakes_;
      lock.unlock();
      (void)store.TakeFinishedSorts();
    }
    return true;
  }
  ResultStore store{NameEncoding::kUtf8};

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  int wakes_ = 0;
  int taken_ = 0;
};

// Each row's headword its own (a tag after "#"), or with `repeated` most of
// them one of a few dozen texts that recur in many rows and files, as
// headwords do across the entries and dictionaries of a large corpus.
std::vector<FoundRow> RandomRows(std::mt19937& rng, int n, int files, bool repeated = false) {
  const char* pieces[] = {"a", "A", "b", "B", "ab", "Ab", "abcdefgh", "ABCDEFGH", "", "z"};
  std::vector<FoundRow> rows;
  for (int i = 0; i < n; ++i) {
    std::string word;
    int parts = static_cast<int>(rng() % 4);
    for (int k = 0; k < parts; ++k) word += pieces[rng() % 10];
    std::string tag = repeated && rng() % 8 != 0 ? std::to_string(rng() % 3) : std::to_string(i);
    rows.push_back({word + "#" + tag, static_cast<std::uint32_t>(rng() % files),
                    static_cast<std::uint32_t>(i)});
  }
  return rows;
}

TEST(ThreadedResultSorterTest, SortsExactlyAsPlanSortDoesInTurnAndAcrossArrivals) {
  // The same rows, sorts and arrivals in a store sorting at once and in one
  // sorting in the background: the two show the same list at every step.
  DicTable table = TableOf({"/d/b.DIC", "/d/A.DIC", "/d/a.DIC", "/d/c.DIC"});
  TagBlindCollator collator;
  for (auto [threads, repeated] : {std::pair{1, false}, {3, false}, {1, true}, {3, true}}) {
    SCOPED_TRACE(testing::Message() << "threads " << threads << ", repeated texts " << repeated);
    std::mt19937 rng(7 + threads);
    ResultStore at_once(NameEncoding::kUtf8);
    BackgroundStore b(threads);
    ResultStore& background = b.store;
    // Arrivals and clicks, some clicks before the rows ahead of them are
    // keyed, several clicks before any has finished.
    const int steps[][2] = {{2000, -1}, {0, 0}, {0, 0},     {500, 1}, {300, 0},
                            {0, 1},     {0, 0}, {70000, 0}, {0, 1}};
    for (const auto& step : steps) {
      if (step[0] > 0) {
        std::vector<FoundRow> rows = RandomRows(rng, step[0], 4, repeated);
        at_once.Append({rows}, table);
        background.Append({std::move(rows)}, table);
      }
      if (step[1] >= 0) {
        ApplySort(at_once, PlanSort(at_once, step[1], collator));
        background.RequestSort(step[1]);
        EXPECT_EQ(background.SortDir(step[1]), at_once.SortDir(step[1]));
      }
      if (step[1] == 1) {
        ASSERT_TRUE(b.Settle());
        ASSERT_EQ(Shown(background), Shown(at_once)) << "threads " << threads;
      }
    }
    ASSERT_TRUE(b.Settle());
    EXPECT_EQ(Shown(background), Shown(at_once)) << "threads " << threads;
  }
}

// A quarter of the processors, so that a search running meanwhile keeps
// the rest; never none, never more than gained anything.
TEST(ResultSorterTest, TakesAQuarterOfTheProcessorsGiven) {
  const int cases[][2] = {{1, 1}, {4, 1}, {7, 1}, {8, 2}, {12, 3}, {16, 4}, {64, 4}};
  for (const auto& c : cases) EXPECT_EQ(ResultSorter::DefaultThreads(c[0]), c[1]) << c[0];
}

TEST(ThreadedResultSorterTest, ANewSearchDropsTheSortsAskedForBefore) {
  DicTable table = TableOf({"/d/a.DIC"});
  BackgroundStore b(2);
  std::mt19937 rng(1);
  b.store.Append({RandomRows(rng, 100000, 1)}, table);
  b.store.RequestSort(ResultStore::kWordColumn);
  b.store.ResetForSearch();  // while the keys are still being made
  EXPECT_FALSE(b.store.SortPending());
  b.store.Append({{{"b", 0, 0}, {"a", 0, 1}}}, table);
  EXPECT_EQ(b.store.SortDir(ResultStore::kWordColumn), 0);
  b.store.RequestSort(ResultStore::kWordColumn);
  ASSERT_TRUE(b.Settle());
  EXPECT_EQ(Shown(b.store), (std::vector<std::string>{"a|/d/a.DIC", "b|/d/a.DIC"}));
}

}  // namespace
}  // namespace zek
