// The bridge between the worker and the window, with a window that records:
// the order of the calls, calls that wait for the window, long streams also
// through a modal loop, rows on the window's tick, and the close that
// releases a waiting worker.
#include "app/qt/search_bridge.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "frontend/run_summary_text.h"
#include "tests/qt/qt_test_support.h"

using namespace zek;
using namespace zek::qt;
using namespace zek::qt::testing;

class SearchBridgeTest : public QObject {
  Q_OBJECT

  struct RecordingUi : SearchUi {
    QStringList calls;
    QThread* ui_thread = QThread::currentThread();
    bool all_on_ui_thread = true;
    int repaint_sleep_us = 0;
    void Note(const QString& call) {
      all_on_ui_thread &= QThread::currentThread() == ui_thread;
      calls << call;
    }
    void EnableInputs(int value) override { Note(QStringLiteral("enable %1").arg(value)); }
    void SetSearchCaption(const QString& c) override { Note(QStringLiteral("caption ") + c); }
    void ShowNoDictionaryMessage() override { Note(QStringLiteral("message")); }
    void SetStatusText(const ProgressText& t) override {
      Note(QStringLiteral("status ") + QString::fromUtf8(t.text().data(), t.text().size()));
    }
    void RepaintNow() override {
      Note(QStringLiteral("repaint"));
      if (repaint_sleep_us > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(repaint_sleep_us));
    }
    void AddResults(std::vector<std::vector<FoundRow>>&& batches) override {
      QStringList heads;
      for (const auto& rows : batches) {
        for (const FoundRow& r : rows) heads << QString::fromStdString(r.headword);
      }
      Note(QStringLiteral("rows ") + heads.join(u','));
    }
    void ShowIdleText() override { Note(QStringLiteral("idle")); }
    void ShowRunSummary(const RunSummary& s) override {
      Note(QStringLiteral("summary ") + QString::fromStdString(RunSummaryText(s)));
    }
  };

 private slots:
  void RowsGoBeforeEveryCallButTheProgressStepsAndEveryCallWaits() {
    QObject context;
    RecordingUi ui;
    SearchBridge bridge(&context, &ui);
    std::atomic<bool> returned_early{false};
    std::thread worker([&] {
      bridge.EnableInputs(0);
      // The call returned only after the window had carried it out.
      returned_early = ui.calls.isEmpty();
      bridge.AddResult("a", 0, 0, {});
      bridge.AddResult("b", 0, 5, {});
      bridge.ShowProgress({1, 1, 2, "x"});
      bridge.AddResult("c", 1, 0, {});
      bridge.EnableInputs(1);
      bridge.ShowIdleText();
      RunSummary summary;
      summary.entries_listed = 3;
      summary.files_total = 2;
      summary.files_scanned = 2;
      summary.elapsed = std::chrono::milliseconds(1250);
      bridge.ShowRunSummary(summary);
    });
    QTRY_COMPARE(ui.calls.size(), 7);
    worker.join();
    QVERIFY(!returned_early);
    QVERIFY(ui.all_on_ui_thread);
    // The progress step leaves the rows queued; the end sequence takes them.
    QCOMPARE(ui.calls,
             (QStringList{QStringLiteral("enable 0"), QStringLiteral("status   1% x[1/2]"),
                          QStringLiteral("repaint"), QStringLiteral("rows a,b,c"),
                          QStringLiteral("enable 1"), QStringLiteral("idle"),
                          U("summary 3件 · 2/2ファイル · 1.25秒")}));
  }

  // Thousands of steps, as a fast search makes them: every call carried out
  // in order, also inside a modal loop the window opens during the stream.
  void LongStreamsKeepOrderAlsoInAModalLoop() {
    QObject context;
    RecordingUi ui;
    ui.repaint_sleep_us = 50;  // the stream lasts well over 100 ms
    SearchBridge bridge(&context, &ui);
    constexpr int kSteps = 3000;
    std::atomic<bool> worker_done{false};
    int calls_in_modal_loop = -1;
    QTimer::singleShot(20, [&] {
      // A dialog opened by the user in the middle of the search.
      QEventLoop modal;
      int before = static_cast<int>(ui.calls.size());
      QTimer watch;
      connect(&watch, &QTimer::timeout, [&] {
        if (ui.calls.size() >= before + 300 || worker_done) modal.quit();
      });
      watch.start(1);
      QTimer::singleShot(10000, &modal, &QEventLoop::quit);  // rather than hang
      modal.exec();
      calls_in_modal_loop = static_cast<int>(ui.calls.size()) - before;
    });
    std::thread worker([&] {
      for (int i = 0; i < kSteps; ++i) {
        bridge.AddResult(std::to_string(i), 0, 0, {});
        bridge.ShowProgress({i, 1, 1, "x"});
      }
      bridge.ShowIdleText();
      worker_done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(!ui.calls.isEmpty() && ui.calls.last() == QStringLiteral("idle"),
                             30000);
    worker.join();
    QVERIFY(ui.all_on_ui_thread);
    // Every step's two calls in order; every row once, in order, and listed
    // before the end.
    QStringList steps;
    QStringList rows;
    for (const QString& call : ui.calls) {
      if (call.startsWith(QStringLiteral("rows "))) {
        rows += call.mid(5).split(u',');
      } else if (call != QStringLiteral("idle")) {
        steps << call;
      }
    }
    QCOMPARE(steps.size(), 2 * kSteps);
    QCOMPARE(rows.size(), kSteps);
    for (int i = 0; i < kSteps; ++i) {
      QString n = QString::number(i);
      QCOMPARE(steps[2 * i], QStringLiteral("status %1% x[1/1]").arg(n, 3));
      QCOMPARE(steps[2 * i + 1], QStringLiteral("repaint"));
      QCOMPARE(rows[i], n);
    }
    QCOMPARE(ui.calls.last(), QStringLiteral("idle"));
    QVERIFY2(calls_in_modal_loop >= 300, qPrintable(QString::number(calls_in_modal_loop)));
  }

  void RowsShowOnTheWindowsTickWithoutAnotherCall() {
    QObject context;
    RecordingUi ui;
    SearchBridge bridge(&context, &ui);
    QTimer tick;
    tick.setInterval(FoundRowQueue::kRowTick);
    connect(&tick, &QTimer::timeout, [&] { bridge.DeliverQueuedRows(); });
    tick.start();
    // The worker finds one row and then nothing for a long while.
    std::thread worker([&] { bridge.AddResult("a", 0, 0, {}); });
    worker.join();
    QTRY_COMPARE(ui.calls, QStringList{QStringLiteral("rows a")});
  }

  void CloseReleasesAWaitingWorkerWithoutTouchingTheWindow() {
    QObject context;
    RecordingUi ui;
    SearchBridge bridge(&context, &ui);
    std::atomic<bool> done{false};
    // The UI thread does not run its loop: the worker waits in its call.
    std::thread worker([&] {
      bridge.AddResult("a", 0, 0, {});
      bridge.ShowProgress({0, 1, 1, "x"});
      bridge.EnableInputs(1);
      done = true;
    });
    QThread::msleep(50);
    QVERIFY(!done);
    bridge.Close();
    worker.join();
    QVERIFY(done);
    QCoreApplication::processEvents();  // the calls still queued
    QVERIFY(ui.calls.isEmpty());
  }
};

ZEK_QTEST_MAIN(SearchBridgeTest)

#include "search_bridge_test.moc"
