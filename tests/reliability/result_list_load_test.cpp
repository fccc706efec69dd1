// The result list under load: rows arriving in many small batches, as the
// worker hands them over during a search of millions of results.
#include <QtTest>
#include <cstdint>
#include <string>
#include <vector>

#include "app/qt/result_model.h"
#include "core/dictionary/dic_table.h"

namespace zek::qt {

class ResultListLoadTest : public QObject {
  Q_OBJECT

 private slots:
  // Finding (desktop load run): each batch reserved exactly the new size, so
  // every batch moved every row listed so far. Over 3.4 million results the
  // UI thread spent minutes moving rows and the window froze. Appending must
  // move the listed rows only a logarithmic number of times.
  void RegressionEachBatchMovedEveryListedRow() {
    DicTable table;
    table.rows.resize(1);
    std::snprintf(table.rows[0].path, sizeof table.rows[0].path, "/d/x.DIC");
    ResultModel model;
    constexpr int kBatches = 20000;
    constexpr int kPerBatch = 5;
    const ResultRow* first = nullptr;
    int moves = 0;
    for (int b = 0; b < kBatches; ++b) {
      std::vector<FoundRow> rows;
      for (int i = 0; i < kPerBatch; ++i) {
        rows.push_back({"headword " + std::to_string(b * kPerBatch + i), 0,
                        static_cast<std::uint32_t>(b * kPerBatch + i)});
      }
      model.Append(std::move(rows), table);
      QCOMPARE(model.rowCount(), (b + 1) * kPerBatch);
      if (&model.Row(0) != first) {
        first = &model.Row(0);
        ++moves;
      }
    }
    QCOMPARE(model.rowCount(), kBatches * kPerBatch);
    QCOMPARE(std::string(model.Row(kBatches * kPerBatch - 1).headword),
             "headword " + std::to_string(kBatches * kPerBatch - 1));
    QVERIFY2(moves <= 64, qPrintable(QString("rows moved %1 times").arg(moves)));
  }
};

}  // namespace zek::qt

QTEST_GUILESS_MAIN(zek::qt::ResultListLoadTest)
#include "result_list_load_test.moc"
