/*
 * Sorts a ResultStore by rewriting view_, the map from list place to stored row, while rows_ stays
 * as it is. Plan turns the column's direction and returns an order made of current places; Apply
 * needs that order before view_ changes again, since its numbers are places and not row indices.
 */
#include "tests/support/result_sort.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>

#include "frontend/result_rows.h"

namespace zek {
namespace {

Collator::Text TextOf(int column) {
  return column == ResultStore::kWordColumn ? Collator::Text::kDictionary : Collator::Text::kOsName;
}

}  // namespace

int CompareResultRows(const ResultStore& store, std::size_t row_a, std::size_t row_b, int column,
                      const Collator& collator) {
  int c = collator.Compare(store.ListText(row_a, column), store.ListText(row_b, column),
                           TextOf(column));
  return OrderForSortDir(c, store.SortDir(column));
}

std::vector<std::uint32_t> PlanSort(ResultStore& store, int column, const Collator& collator) {
  return ResultStoreSortAtOnce::Plan(store, column, collator);
}

std::vector<std::uint32_t> ApplySort(ResultStore& store, const std::vector<std::uint32_t>& order) {
  return ResultStoreSortAtOnce::Apply(store, order);
}

std::vector<std::uint32_t> ResultStoreSortAtOnce::Plan(ResultStore& store, int column,
                                                       const Collator& collator) {
  auto& dir = store.sort_dir_[static_cast<std::size_t>(column)];
  // Stored at once, so a Plan with no Apply after it still turns the direction.
  dir = NextSortDir(dir);
  const bool ascending = dir == kAscending;

  // Sort keys once per row, so a million rows sort in one pass of memcmp.
  std::vector<std::string> keys(store.rows_.size());
  for (std::size_t i = 0; i < store.rows_.size(); ++i) {
    keys[i] = collator.SortKey(store.ListText(i, column), TextOf(column));
  }
  std::vector<std::uint32_t> order(store.rows_.size());
  std::iota(order.begin(), order.end(), 0u);
  // Rows with equal keys keep their present order in both directions, because descending swaps the
  // operands instead of reversing the result.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return ascending ? keys[a] < keys[b] : keys[b] < keys[a];
  });
  return order;
}

std::vector<std::uint32_t> ResultStoreSortAtOnce::Apply(ResultStore& store,
                                                        const std::vector<std::uint32_t>& order) {
  std::vector<std::uint32_t> new_place(store.rows_.size());
  std::vector<std::uint32_t> view(store.rows_.size());
  // An empty view_ means that place and row are the same.
  auto shown = [&store](std::size_t place) {
    return store.view_.empty() ? static_cast<std::uint32_t>(place) : store.view_[place];
  };
  // With order {2, 0, 1} the row at place 2 goes to place 0, and new_place becomes {1, 2, 0}, the
  // inverse.
  for (std::size_t i = 0; i < order.size(); ++i) {
    new_place[order[i]] = static_cast<std::uint32_t>(i);
    view[i] = shown(order[i]);
  }
  for (std::size_t i = order.size(); i < store.rows_.size(); ++i) {
    new_place[i] = static_cast<std::uint32_t>(i);
    view[i] = shown(i);
  }
  // Replaced only now, since shown reads the old view_ in both loops.
  store.view_ = std::move(view);
  return new_place;
}

}  // namespace zek
