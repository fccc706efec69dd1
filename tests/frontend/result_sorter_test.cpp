#include "frontend/result_sorter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "core/dictionary/dic_table.h"
#include "frontend/result_store.h"

namespace zek {
namespace {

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

DicTable TableOf(const std::vector<std::string>& paths) {
  DicTable table;
  for (const std::string& p : paths) {
    DicTableEntry e;
    std::strncpy(e.path, p.c_str(), sizeof e.path - 1);
    table.rows.push_back(e);
  }
  return table;
}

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

std::vector<FoundRow> RandomRows(std::mt19937& rng, int n, int files) {
  const char* pieces[] = {"a", "A", "b", "B", "ab", "Ab", "abcdefgh", "ABCDEFGH", "", "z"};
  std::vector<FoundRow> rows;
  for (int i = 0; i < n; ++i) {
    std::string word;
    int parts = static_cast<int>(rng() % 4);
    for (int k = 0; k < parts; ++k) word += pieces[rng() % 10];
    rows.push_back({word + "#" + std::to_string(i), static_cast<std::uint32_t>(rng() % files),
                    static_cast<std::uint32_t>(i)});
  }
  return rows;
}

TEST(ResultSorterTest, SortsExactlyAsPlanSortDoesInTurnAndAcrossArrivals) {
  // The same rows, sorts and arrivals in a store sorting at once and in one
  // sorting in the background: the two show the same list at every step.
  DicTable table = TableOf({"/d/b.DIC", "/d/A.DIC", "/d/a.DIC", "/d/c.DIC"});
  TagBlindCollator collator;
  for (int threads : {1, 3}) {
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
        std::vector<FoundRow> rows = RandomRows(rng, step[0], 4);
        at_once.Append({rows}, table);
        background.Append({std::move(rows)}, table);
      }
      if (step[1] >= 0) {
        at_once.ApplySort(at_once.PlanSort(step[1], collator));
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

TEST(ResultSorterTest, ANewSearchDropsTheSortsAskedForBefore) {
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
