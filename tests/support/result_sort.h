// A ResultStore sorted at once on the calling thread, by the rules the
// ResultSorter's order is checked against, and the comparison of two rows by
// those rules. Not thread-safe, as the store.
#ifndef ZEK_TESTS_SUPPORT_RESULT_SORT_H_
#define ZEK_TESTS_SUPPORT_RESULT_SORT_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/text/collator.h"
#include "frontend/result_store.h"

namespace zek {

// CompareResultRows for two rows: their list texts in the collation's order,
// turned by the column's SortDir (ascending only when it is 1).
int CompareResultRows(const ResultStore& store, std::size_t row_a, std::size_t row_b, int column,
                      const Collator& collator);

// A header click on `column`, in two steps so that a list control can be told
// before its rows move: PlanSort turns the column's SortDir and works out the
// stable order by CompareResultRows' rules (a sort key per row, made once);
// ApplySort puts the rows in it and returns, for each old place, the new one.
std::vector<std::uint32_t> PlanSort(ResultStore& store, int column, const Collator& collator);
// `order` may cover the first rows only; the rows after them keep their
// places.
std::vector<std::uint32_t> ApplySort(ResultStore& store, const std::vector<std::uint32_t>& order);

// What the two steps reach inside the store.
class ResultStoreSortAtOnce {
 public:
  static std::vector<std::uint32_t> Plan(ResultStore& store, int column, const Collator& collator);
  static std::vector<std::uint32_t> Apply(ResultStore& store,
                                          const std::vector<std::uint32_t>& order);
};

}  // namespace zek

#endif  // ZEK_TESTS_SUPPORT_RESULT_SORT_H_
