// The term box with a real Japanese input method: ibus and its anthy engine
// on a virtual X display (tests/qt/with-input-method.sh inside
// with-display.sh), the keys pressed as the keyboard makes them. What the
// user composes is shown as it grows, what is committed is what the box
// holds and what is searched for, and a commit past the 79 bytes is refused
// whole. Skips, saying why, where no input method can run.
#include <QAbstractItemView>
#include <QApplication>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QtTest>
#include <string>

#include "tests/qt/main_window_fixture.h"
#include "tests/qt/x11_probe.h"

using namespace zek;
using namespace zek::qt;
using namespace zek::qt::testing;

namespace {

// What the input method sent the term box.
class CompositionLog : public QObject {
 public:
  explicit CompositionLog(QWidget* box) { box->installEventFilter(this); }
  // The composition as last shown; empty once it is committed or dropped.
  QString preedit;
  // Every composition shown, in order, and every commit.
  QStringList preedits, commits;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::InputMethod) {
      auto* im = static_cast<QInputMethodEvent*>(event);
      if (!im->commitString().isEmpty()) commits << im->commitString();
      preedit = im->preeditString();
      if (!preedit.isEmpty()) preedits << preedit;
    }
    return QObject::eventFilter(watched, event);
  }
};

// Romaji keys, one keysym each.
QStringList Keys(const char* romaji) {
  QStringList keys;
  for (const char* c = romaji; *c != '\0'; ++c) keys << QString(QLatin1Char(*c));
  return keys;
}

}  // namespace

class InputMethodTest : public MainWindowFixture {
  Q_OBJECT

 private:
  X11Probe x_;

  // False when a key has no keysym or no way to the X server.
  [[nodiscard]] bool Press(const QStringList& keys) {
    for (const QString& k : keys) {
      if (!x_.PressKey(k.toLatin1().constData())) return false;
      // Each key reaches the engine and its answer the box, as typing does.
      QTest::qWait(30);
    }
    return true;
  }

  // Opens the window and waits until the input method composes in the
  // term box (its connection to the daemon is made as the program starts).
  // Anthy starts with its conversion off; its on/off key (Ctrl+J) turns it
  // on, as a user does once.
  void OpenComposing() {
    Open();
    if (QTest::currentTestFailed()) return;
    CompositionLog log(term());
    bool composing = QTest::qWaitFor(
        [&] {
          term()->clear();
          x_.PressKey("a");
          if (QTest::qWaitFor([&] { return !log.preedit.isEmpty(); }, 500)) return true;
          // The key came through untouched: conversion is off.
          if (!term()->text().isEmpty()) x_.PressKey("j", "Control_L");
          return false;
        },
        15000);
    QVERIFY2(composing, "the input method runs but never composed in the term box");
    x_.PressKey("Escape");
    QTRY_VERIFY(log.preedit.isEmpty());
    term()->clear();
  }

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("ZEK_INPUT_METHOD")) {
      QString why = qEnvironmentVariable("ZEK_INPUT_METHOD_MISSING");
      if (why.isEmpty()) why = QStringLiteral("not run under tests/qt/with-input-method.sh");
      QSKIP(qPrintable(QStringLiteral("no input method: ") + why));
    }
    QVERIFY(x_.connected());
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
  }

  void KanaComposedCommittedAndSearched_data() {
    QTest::addColumn<QString>("romaji");
    QTest::addColumn<QString>("kana");
    QTest::newRow("jisho") << QStringLiteral("jisho") << U("じしょ");
    QTest::newRow("kana") << QStringLiteral("kana") << U("かな");
    QTest::newRow("syllabic n") << QStringLiteral("honnya") << U("ほんや");
  }

  // Composed kana shown as they grow and never in the box's text until
  // committed; the commit is the box's text, its code page 932 bytes, and
  // the term Enter then searches for.
  void KanaComposedCommittedAndSearched() {
    QFETCH(QString, romaji);
    QFETCH(QString, kana);
    fx_->Write("a.DIC", Headword(kana.toStdString()) + "\n" + Headword("ほか") + "\n");
    OpenComposing();
    if (QTest::currentTestFailed()) return;
    CompositionLog log(term());
    QVERIFY(Press(Keys(romaji.toLatin1().constData())));
    QTRY_COMPARE(log.preedit, kana);
    QCOMPARE(term()->text(), QString());
    // Shown as it grew, a step for each kana at least.
    QVERIFY2(log.preedits.size() >= kana.size(), qPrintable(log.preedits.join(u' ')));
    QVERIFY(Press({QStringLiteral("Return")}));
    QTRY_COMPARE(term()->text(), kana);
    QCOMPARE(log.commits, QStringList{kana});
    QCOMPARE(term()->Bytes(), Sjis(kana.toStdString()));
    QVERIFY(term()->last_hint().isEmpty());
    // Enter with nothing composed starts the search for the committed term.
    QVERIFY(Press({QStringLiteral("Return")}));
    QTRY_VERIFY(!window_->WorkerExists() && model()->rowCount() > 0);
    QCOMPARE(Headwords(), QStringList{kana});
  }

  // A converted word: what is committed is what the conversion showed.
  void ConversionCommitsWhatItShowed() {
    OpenComposing();
    if (QTest::currentTestFailed()) return;
    CompositionLog log(term());
    QVERIFY(Press(Keys("kanji")));
    QTRY_COMPARE(log.preedit, U("かんじ"));
    QVERIFY(Press({QStringLiteral("space")}));
    QTRY_VERIFY(!log.preedit.isEmpty() && log.preedit != U("かんじ"));
    const QString converted = log.preedit;
    QVERIFY(Press({QStringLiteral("Return")}));
    QTRY_COMPARE(term()->text(), converted);
    QCOMPARE(term()->Bytes(), Sjis(converted.toStdString()));
  }

  void CommitAtTheLimit_data() {
    QTest::addColumn<int>("held");
    QTest::addColumn<bool>("taken");
    // じしょ is 6 bytes: 73 + 6 fill the 79 exactly, 74 + 6 would pass them.
    QTest::newRow("fills the box") << 73 << true;
    QTest::newRow("one byte over") << 74 << false;
    QTest::newRow("box full") << 79 << false;
  }

  // Near the limit the composition still shows whole, however long; the
  // commit goes in whole or is refused whole with the hint.
  void CommitAtTheLimit() {
    QFETCH(int, held);
    QFETCH(bool, taken);
    OpenComposing();
    if (QTest::currentTestFailed()) return;
    const QString before(held, u'a');
    term()->setText(before);
    term()->end(false);
    QSignalSpy refused(term(), &CodePageEdit::InputRefused);
    CompositionLog log(term());
    QVERIFY(Press(Keys("jisho")));
    QTRY_COMPARE(log.preedit, U("じしょ"));
    QCOMPARE(refused.count(), 0);
    QVERIFY(Press({QStringLiteral("Return")}));
    QTRY_VERIFY(log.preedit.isEmpty());
    QTest::qWait(100);
    if (taken) {
      QCOMPARE(term()->text(), before + U("じしょ"));
      QCOMPARE(term()->Bytes().size(), std::size_t{79});
      QCOMPARE(refused.count(), 0);
    } else {
      QCOMPARE(term()->text(), before);
      QCOMPARE(refused.count(), 1);
      QVERIFY(!term()->last_hint().isEmpty());
    }
  }
};

ZEK_QTEST_MAIN(InputMethodTest)

#include "input_method_test.moc"
