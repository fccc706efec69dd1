#include "frontend/result_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/dictionary/dic_table.h"
#include "frontend/result_rows.h"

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

TEST(ResultStoreTest, SortIsStableTurnsByClickAndNewRowsGoToTheEnd) {
  DicTable table = TableOf({"/d/z.DIC", "/d/a.DIC"});
  ResultStore store(NameEncoding::kUtf8);
  store.Append({{{"b1", 0, 0}, {"a1", 1, 0}, {"b2", 1, 0}, {"a2", 0, 0}}}, table);
  FirstByteCollator collator;

  std::vector<std::uint32_t> order = store.PlanSort(ResultStore::kWordColumn, collator);
  EXPECT_EQ(store.SortDir(ResultStore::kWordColumn), kAscending);
  std::vector<std::uint32_t> new_place = store.ApplySort(order);
  EXPECT_EQ(Headwords(store), (std::vector<std::string>{"a1", "a2", "b1", "b2"}));
  EXPECT_EQ(new_place, (std::vector<std::uint32_t>{2, 0, 3, 1}));

  // Second click: descending, equal texts still in the order they had.
  store.ApplySort(store.PlanSort(ResultStore::kWordColumn, collator));
  EXPECT_EQ(store.SortDir(ResultStore::kWordColumn), kDescending);
  EXPECT_EQ(Headwords(store), (std::vector<std::string>{"b1", "b2", "a1", "a2"}));
  // Descending: b sorts before a.
  EXPECT_LT(store.CompareResultRows(0, 2, ResultStore::kWordColumn, collator), 0);
  EXPECT_EQ(store.CompareResultRows(0, 1, ResultStore::kWordColumn, collator), 0);

  // The path column compares OS names, and turns its own SortDir only.
  collator.kinds.clear();
  store.ApplySort(store.PlanSort(ResultStore::kFileColumn, collator));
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

}  // namespace
}  // namespace zek
