// A viewer's text as the text box shows it, and where the match spans,
// given in the entry's code page 932 bytes, fall in it: characters of one
// and two bytes, half-width voiced kana (two characters shown), bytes that do
// not decode, and the line breaks before a span.
#include "app/qt/entry_view_text.h"

#include <QtTest>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "tests/qt/qt_test_support.h"

using namespace zek;
using namespace zek::qt;
using namespace zek::qt::testing;

Q_DECLARE_METATYPE(std::string)

namespace {

// The entry as the viewer showed it before it marked anything: decoded
// whole, CR LF as LF.
QString DecodedWhole(const std::string& cp932) {
  std::string utf8 = Cp932ToUtf8(cp932);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))
      .replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

}  // namespace

class EntryViewTextTest : public QObject {
  Q_OBJECT

 private slots:
  void MarksLieOnTheCharactersTheirBytesDecodeTo_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::string>("marked");  // each marked piece, as bytes
    QTest::addColumn<QStringList>("shown");   // what each mark covers on screen

    // Each row: the entry, and the byte pieces that are marked; the spans are
    // found as those pieces' places in the entry, in order.
    const std::string head = Sjis("#辞書 (じしょ)") + "\r\n";
    QTest::newRow("two-byte characters") << head << Sjis("辞") << QStringList{U("辞")};
    QTest::newRow("at the end of a later line")
        << head + Sjis("        本の辞書") + "\r\n"
        << Sjis("辞書") << QStringList{U("辞書"), U("辞書")};
    QTest::newRow("half-width voiced kana: two characters from two bytes")
        << head + Sjis("        ｶﾞｯｺｳ ｶﾞ") + "\r\n"
        << Sjis("ｶﾞｯｺｳ") << QStringList{U("ｶﾞｯｺｳ")};
    QTest::newRow("after a byte that does not decode")
        << head + "        \xFF" + "A\xA0" + Sjis("辞") + "\r\n"
        << Sjis("辞") << QStringList{U("辞"), U("辞")};
    QTest::newRow("at the very start") << Sjis("#ab") + "\r\n"
                                       << std::string("#a") << QStringList{U("#a")};
  }

  void MarksLieOnTheCharactersTheirBytesDecodeTo() {
    QFETCH(std::string, text);
    QFETCH(std::string, marked);
    QFETCH(QStringList, shown);
    std::vector<MatchSpan> spans;
    for (std::size_t at = text.find(marked); at != std::string::npos;
         at = text.find(marked, at + marked.size())) {
      spans.push_back({at, at + marked.size()});
    }
    QCOMPARE(spans.size(), static_cast<std::size_t>(shown.size()));

    EntryView view = EntryViewText(text, spans);
    // The text is the one the viewer always showed.
    QCOMPARE(view.text, DecodedWhole(text));
    QCOMPARE(view.marks.size(), spans.size());
    // Each mark covers its piece's characters and is found where the piece
    // stands: the n-th occurrence of the shown piece.
    qsizetype from = 0;
    for (std::size_t i = 0; i < view.marks.size(); ++i) {
      const ShownSpan& mark = view.marks[i];
      QCOMPARE(view.text.sliced(mark.begin, mark.end - mark.begin), shown[i]);
      qsizetype expected = view.text.indexOf(shown[i], from);
      QCOMPARE(mark.begin, expected);
      from = mark.end;
    }
  }

  void SpansOutsideTheTextAreLeftOut() {
    std::string text = Sjis("#辞書") + "\r\n";
    EntryView view = EntryViewText(text, {{1, 3}, {2, 2}, {3, 99}});
    QCOMPARE(view.text, U("#辞書\n"));
    QCOMPARE(view.marks, (std::vector<ShownSpan>{{1, 2}}));
  }
};

ZEK_QTEST_MAIN(EntryViewTextTest)

#include "entry_view_text_test.moc"
