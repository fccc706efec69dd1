// The result model's rows compared by the rules its sorts follow, for the
// tests that check the order a header click leaves. UI thread only, as the
// model.
#ifndef ZEK_TESTS_QT_RESULT_MODEL_ROWS_H_
#define ZEK_TESTS_QT_RESULT_MODEL_ROWS_H_

#include "app/qt/result_model.h"

namespace zek::qt {

// What the comparison reads inside the model.
class ResultModelStore {
 public:
  static const ResultStore& Of(const ResultModel& model) { return model.store_; }
};

namespace testing {

// CompareResultRows for two rows: the first 63 bytes of the column's text of
// each (cut at a character), in the collation's order, turned by the
// column's SortDir (ascending only when it is 1).
int CompareResultRows(const ResultModel& model, int row_a, int row_b, int column);

}  // namespace testing
}  // namespace zek::qt

#endif  // ZEK_TESTS_QT_RESULT_MODEL_ROWS_H_
