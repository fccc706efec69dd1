/*
 * Passes two rows of the model's store to the core comparison, with one collator built on the
 * first call and reused.
 */
#include "tests/qt/result_model_rows.h"

#include <cstddef>
#include <memory>

#include "core/text/collator.h"
#include "platform/collation.h"
#include "tests/support/result_sort.h"

namespace zek::qt::testing {

int CompareResultRows(const ResultModel& model, int row_a, int row_b, int column) {
  // The collator the model's sorts are made with.
  static const std::unique_ptr<Collator> collator = NewResultCollator();
  // Rows must not be negative: the cast turns -1, indexOf's not-found result, into a huge index.
  return zek::CompareResultRows(ResultModelStore::Of(model), static_cast<std::size_t>(row_a),
                                static_cast<std::size_t>(row_b), column, *collator);
}

}  // namespace zek::qt::testing
