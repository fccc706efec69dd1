/*
 * Puts a real main window over a fresh set of fixture dictionaries for each test function and
 * takes it down again. The test harness calls init() before and cleanup() after each one, while
 * Open() is left to the test so that it can first write files and change settings. The searching
 * helpers drive the window's own widgets and wait on the event loop. A failed QVERIFY in a helper
 * returns from that helper alone, so callers look at QTest::currentTestFailed() before going on.
 */
#include "tests/qt/main_window_fixture.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "app/qt/status_text.h"

namespace zek::qt::testing {

QString MainWindowFixture::Status() {
  return Find<QStatusBar>(window_.get(), kStatusLine)->findChild<StatusText*>()->text();
}

void MainWindowFixture::Open() {
  window_ = std::make_unique<MainWindow>(fx_->state);
  tester_ = std::make_unique<QAbstractItemModelTester>(
      model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
  window_->show();
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void MainWindowFixture::SearchFor(const char* utf8) {
  term()->clear();
  Type(term(), U(utf8));
  search()->click();
  // Long enough for the biggest fixture under ThreadSanitizer on a busy
  // machine; a search that never ends still fails.
  QTRY_VERIFY_WITH_TIMEOUT(!window_->WorkerExists(), 30000);
}

void MainWindowFixture::WithSettingsDialog(std::function<void(SettingsDialog*)> act) {
  // Queued before the click, because the callback has to run inside the dialog's own event loop,
  // while the click is still being handled. The QPointer notices if `act` or a posted command
  // destroys the dialog.
  QTimer::singleShot(0, [this, act] {
    QPointer<SettingsDialog> dialog = window_->findChild<SettingsDialog*>();
    if (!dialog) return;
    act(dialog);
    QCoreApplication::processEvents();  // commands the dialog posted to itself
    if (dialog && dialog->isVisible()) dialog->reject();
  });
  Find<QPushButton>(window_.get(), kConfigButton)->click();
}

QStringList MainWindowFixture::Headwords() {
  QStringList out;
  for (int r = 0; r < model()->rowCount(); ++r) out << model()->Headword(r);
  return out;
}

void MainWindowFixture::WriteThreeFiles() {
  fx_->Write("a.DIC", Headword("辞書 (じしょ)") + Body("言葉の本") + Link("★", "字引 (じびき)") +
                          Link("◆", "辞典") + Link("→", "事典") + "\n" + Headword("辞典") +
                          Body("本") + "\n");
  fx_->Write("b.DIC", Headword("ほか") + Body("x") + "\n" + Headword("辞世") + "\n");
  fx_->Write("c.DIC", Headword("辞退") + "\n");
}

void MainWindowFixture::StartSearchHeldInTheSecondFile() {
  WriteThreeFiles();
  Open();
  fx_->fs.Close("b.DIC");
  Type(term(), U("辞"));
  search()->click();
  QTRY_VERIFY(fx_->fs.IsHeld());
  QTRY_COMPARE(model()->rowCount(), 2);
}

void MainWindowFixture::init() {
  fx_ = std::make_unique<Fixture>();
  messages_ = std::make_unique<MessageRecorder>();
}

void MainWindowFixture::cleanup() {
  // A worker may still be held in a read, so the files are opened before the window goes. The
  // fixture goes last, since the window was built over its state.
  fx_->fs.Open();
  tester_.reset();
  window_.reset();
  messages_.reset();
  fx_.reset();
}

}  // namespace zek::qt::testing
