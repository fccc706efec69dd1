// The program's end after its window closes: the save while a worker still
// runs, and the exit that does not wait for a worker that stays blocked.
#include "app/qt/program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCheckBox>
#include <QSignalSpy>
#include <QtTest>

#include "core/settings/settings.h"
#include "tests/qt/main_window_fixture.h"
#include "tests/support/memory_settings_store.h"

using namespace zek;
using namespace zek::qt;
using namespace zek::qt::testing;

class ProgramTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void ClosingDuringASearchSavesAndLetsTheWorkerEnd() {
    StartSearchHeldInTheSecondFile();
    if (QTest::currentTestFailed()) return;
    Find<QCheckBox>(window_.get(), kTxtCheck)->setChecked(false);
    QSignalSpy closed(window_.get(), &MainWindow::Closed);
    window_->close();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(fx_->state.session.RunFlag().load(), 0);
    fx_->fs.Open();

    zek::testing::MemorySettingsStore store;
    bool saved = false;
    int code =
        FinishAfterClose([&] { saved = SettingsSave(fx_->state.settings, store) == 0; },
                         [&](std::chrono::milliseconds t) { return window_->WaitForWorker(t); });
    QCOMPARE(code, 0);
    QVERIFY(saved);
    // The worker's last calls never reached the closed window.
    QTest::qWait(50);
    QCOMPARE(model()->rowCount(), 2);
    QCOMPARE(search()->text(), U("STOP"));
  }

  void ExitEndsAtOnceWhenTheWorkerStaysBlocked() {
    // In a child process: a worker that never ends, a save, then the exit.
    QTemporaryDir dir;
    QString marker = dir.filePath(QStringLiteral("saved"));
    pid_t pid = ::fork();
    if (pid == 0) {
      QByteArray path = QFile::encodeName(marker);
      int code = FinishAfterClose(
          [&] {
            int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0600);
            if (fd >= 0) ::close(fd);
          },
          [](std::chrono::milliseconds) { return false; }, std::chrono::milliseconds(10));
      ::_exit(code == 0 ? 7 : 8);  // not reached: the process ended inside
    }
    QVERIFY(pid > 0);
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QVERIFY(QFile::exists(marker));
  }
};

ZEK_QTEST_MAIN(ProgramTest)

#include "program_test.moc"
