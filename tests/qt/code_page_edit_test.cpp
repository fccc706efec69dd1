// The term box, a code page 932 edit: its 79-byte capacity, what it refuses,
// the input method's forms and text, and bytes set by the program kept
// through edits.
#include <QApplication>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QtTest>
#include <string>

#include "app/qt/texts.h"
#include "tests/qt/main_window_fixture.h"

using namespace zek;
using namespace zek::qt;
using namespace zek::qt::testing;

class CodePageEditTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void TermBoxHoldsSeventyNineBytes() {
    Open();
    Type(term(), QString(80, u'a'));
    QCOMPARE(term()->text(), QString(79, u'a'));
    QVERIFY(!term()->last_hint().isEmpty());
    term()->clear();
    // 39 full-width characters are 78 bytes: one more fits only if it is
    // half-width.
    Type(term(), QString(39, u'あ'));
    Type(term(), U("い"));
    QCOMPARE(term()->text(), QString(39, u'あ'));
    Type(term(), U("ｱ"));
    QCOMPARE(term()->Bytes().size(), std::size_t{79});
    // A paste keeps what fits, whole characters only.
    term()->clear();
    Type(term(), QString(77, u'b'));
    term()->insert(U("漢字かな"));
    QCOMPARE(term()->text(), QString(77, u'b') + U("漢"));
  }

  void TermBoxRefusesWhatCodePage932CannotHold() {
    Open();
    QSignalSpy refused(term(), &CodePageEdit::InputRefused);
    Type(term(), U("a"));
    term()->insert(U("b한c"));
    QCOMPARE(term()->text(), U("a"));
    QCOMPARE(refused.count(), 1);
    QVERIFY(term()->last_hint().contains(U("U+D55C")));
    term()->insert(U("😀"));
    QCOMPARE(term()->text(), U("a"));
  }

  void TermBoxMapsTheInputMethodForms() {
    Open();
    struct {
      char16_t c;
      const char* bytes;
    } forms[] = {{0x301C, "\x81\x60"}, {0x2016, "\x81\x61"}, {0x2212, "\x81\x7C"},
                 {0x00A2, "\x81\x91"}, {0x00A3, "\x81\x92"}, {0x00AC, "\x81\xCA"}};
    for (const auto& f : forms) {
      term()->clear();
      term()->insert(QString(QChar(f.c)));
      QCOMPARE(term()->Bytes(), std::string(f.bytes));
    }
  }

  void TermBoxTakesInputMethodText() {
    Open();
    term()->setFocus();
    QInputMethodEvent preedit(U("じしょ"), {});
    QApplication::sendEvent(term(), &preedit);
    QCOMPARE(term()->text(), QString());
    QInputMethodEvent commit;
    commit.setCommitString(U("辞書"));
    QApplication::sendEvent(term(), &commit);
    QCOMPARE(term()->text(), U("辞書"));
    QCOMPARE(term()->Bytes(), Sjis("辞書"));
  }

  // An input method at the 79-byte limit: the composition is shown however
  // long it grows and never refused half-way; its commit is taken whole,
  // refused whole with the hint when it would pass the limit, and refused
  // when code page 932 cannot hold it.
  void InputMethodAtTheLimit_data() {
    QTest::addColumn<int>("typed");  // half-width letters in the box first
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("after");  // the box's text afterwards
    QTest::addColumn<QString>("hint");   // the hint shown, or empty
    const QString full = texts::FullHint(79);
    QTest::newRow("fits") << 75 << U("辞書") << QString(75, u'a') + U("辞書") << QString();
    QTest::newRow("fits exactly") << 77 << U("辞") << QString(77, u'a') + U("辞") << QString();
    QTest::newRow("would pass the limit") << 76 << U("辞書") << QString(76, u'a') << full;
    QTest::newRow("box full") << 79 << U("あ") << QString(79, u'a') << full;
    QTest::newRow("not in code page 932")
        << 10 << U("한국") << QString(10, u'a') << texts::UnmappableHint(U'한');
  }

  void InputMethodAtTheLimit() {
    QFETCH(int, typed);
    QFETCH(QString, commit);
    QFETCH(QString, after);
    QFETCH(QString, hint);
    Open();
    term()->setFocus();
    Type(term(), QString(typed, u'a'));
    QSignalSpy refused(term(), &CodePageEdit::InputRefused);
    const QImage before = term()->grab().toImage();
    // A composition far longer than the room left, growing key by key.
    QString reading = QString(30, u'じ');
    for (int n = 1; n <= reading.size(); n += 7) {
      QInputMethodEvent preedit(reading.left(n), {});
      QApplication::sendEvent(term(), &preedit);
    }
    QCOMPARE(refused.count(), 0);
    QCOMPARE(term()->text(), QString(typed, u'a'));
    QVERIFY(term()->grab().toImage() != before);  // the composition is shown
    QInputMethodEvent done;
    done.setCommitString(commit);
    QApplication::sendEvent(term(), &done);
    QCOMPARE(term()->text(), after);
    QCOMPARE(term()->Bytes().size(), Sjis(after.toUtf8().constData()).size());
    if (hint.isEmpty()) {
      QCOMPARE(refused.count(), 0);
    } else {
      QCOMPARE(refused.count(), 1);
      QCOMPARE(term()->last_hint(), hint);
    }
  }

  void ProgramTextKeepsItsBytesThroughEdits() {
    Open();
    term()->SetBytes("\xED\x40\x81");  // a lone lead byte at the end too
    QCOMPARE(term()->Bytes(), std::string("\xED\x40\x81"));
    QTest::keyClick(term(), Qt::Key_Home);
    Type(term(), U("a"));
    QCOMPARE(term()->Bytes(), std::string("a\xED\x40\x81"));
  }
};

ZEK_QTEST_MAIN(CodePageEditTest)

#include "code_page_edit_test.moc"
