// The term box's history through the real window: Up and Down step through
// the terms searched, Escape goes back to what was typed, an edit ends the
// stepping; and the history file the program reads at start and writes at
// exit, beside the settings file (XDG_CONFIG_HOME points at a temporary
// folder).
#include <sys/stat.h>

#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>
#include <string>

#include "app/qt/program.h"
#include "tests/qt/main_window_fixture.h"
#include "tests/support/temp_dir.h"

using namespace zek;
using namespace zek::qt;
using namespace zek::qt::testing;

class TermHistoryTest : public MainWindowFixture {
  Q_OBJECT

  void Key(Qt::Key key) { QTest::keyClick(term(), key); }

 private slots:
  void UpDownAndEscapeStepThroughTheTermsSearched() {
    WriteThreeFiles();
    Open();
    for (const char* t : {"辞", "ほか", "辞退", "辞退"}) SearchFor(t);
    term()->clear();
    Type(term(), U("辞書"));  // typed, not searched

    // Up: the most recent first, a term searched twice in a row once; past
    // the oldest the box keeps its text.
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
      Key(Qt::Key_Up);
      seen << term()->text();
    }
    QCOMPARE(seen, (QStringList{U("辞退"), U("ほか"), U("辞"), U("辞")}));
    QCOMPARE(term()->Bytes(), Sjis("辞"));
    Key(Qt::Key_Down);
    QCOMPARE(term()->text(), U("ほか"));
    Key(Qt::Key_Escape);
    QCOMPARE(term()->text(), U("辞書"));
    Key(Qt::Key_Escape);  // not stepping: the box and the window stay as they are
    QCOMPARE(term()->text(), U("辞書"));
    QVERIFY(window_->isVisible());
    // Down past the newest: back to what was typed.
    Key(Qt::Key_Up);
    Key(Qt::Key_Down);
    QCOMPARE(term()->text(), U("辞書"));

    // An edit ends the stepping and stands.
    Key(Qt::Key_Up);
    QCOMPARE(term()->text(), U("辞退"));
    Type(term(), U("x"));
    QCOMPARE(term()->text(), U("辞退x"));
    Key(Qt::Key_Escape);
    Key(Qt::Key_Down);
    QCOMPARE(term()->text(), U("辞退x"));
    // The searched term is what the box holds, stepped to or typed.
    Key(Qt::Key_Up);
    QCOMPARE(term()->text(), U("辞退"));
    search()->click();
    QTRY_VERIFY(!window_->WorkerExists());
    QCOMPARE(model()->rowCount(), 1);
  }

  // Kept across runs in "history" beside the settings file, most recent
  // first; the settings file is not touched, and an exit without a new search
  // writes nothing.
  void HistoryIsKeptAcrossRunsInItsFile() {
    QTemporaryDir config;
    QVERIFY(config.isValid());
    std::optional<QByteArray> saved_xdg;
    if (qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) saved_xdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    auto restore = qScopeGuard([&] {
      if (saved_xdg) {
        qputenv("XDG_CONFIG_HOME", *saved_xdg);
      } else {
        qunsetenv("XDG_CONFIG_HOME");
      }
    });
    const std::string folder = QFile::encodeName(config.path()).toStdString() + "/Qo./ZEK/";
    const std::string file = folder + "history";

    WriteThreeFiles();
    std::string loaded = LoadTermHistory(fx_->state);
    QCOMPARE(loaded, std::string());
    Open();
    SearchFor("辞");
    SearchFor("abc");
    window_->close();
    SaveTermHistory(fx_->state, loaded);
    QCOMPARE(zek::testing::ReadFileBytes(file), Sjis("abc\n辞\n"));
    QVERIFY(!QFile::exists(QString::fromStdString(folder + "settings.reg")));

    // The next run of the program: a new state over new files.
    tester_.reset();
    window_.reset();
    fx_ = std::make_unique<Fixture>();
    WriteThreeFiles();
    loaded = LoadTermHistory(fx_->state);
    QCOMPARE(loaded, Sjis("abc\n辞\n"));
    Open();
    QTest::keyClick(term(), Qt::Key_Up);
    QCOMPARE(term()->text(), U("abc"));
    QTest::keyClick(term(), Qt::Key_Up);
    QCOMPARE(term()->text(), U("辞"));
    struct stat before;
    QCOMPARE(::stat(file.c_str(), &before), 0);
    window_->close();
    SaveTermHistory(fx_->state, loaded);
    struct stat after;
    QCOMPARE(::stat(file.c_str(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);  // not replaced
  }
};

ZEK_QTEST_MAIN(TermHistoryTest)

#include "term_history_test.moc"
