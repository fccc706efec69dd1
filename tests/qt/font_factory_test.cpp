// The fonts the program makes: the default face found among the installed
// Japanese fixed-pitch faces, and the pixel height of each size.
#include "app/qt/font_factory.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QtTest>
#include <climits>
#include <optional>

#include "frontend/dialog_units.h"
#include "tests/qt/qt_test_support.h"

using namespace zek;
using namespace zek::qt;
using namespace zek::qt::testing;

class FontFactoryTest : public QObject {
  Q_OBJECT

 private slots:
  void DefaultFaceIsAnInstalledJapaneseFixedFace() {
    std::optional<QFont> none = MakeFont(nullptr, {}, 12, 400);
    QVERIFY(none.has_value());
    QCOMPARE(none->family(), U("ＭＳ ゴシック"));
    QFontInfo info(*none);
    QVERIFY2(info.family().contains(U("Gothic")) || info.family().contains(U("ゴシック")),
             qPrintable(info.family()));
    // Latin letters and kana on one grid: measured, not taken from a flag.
    QFontMetrics m(*none);
    QCOMPARE(m.horizontalAdvance(U("i")), m.horizontalAdvance(U("W")));
    QCOMPARE(m.horizontalAdvance(U("あ")), 2 * m.horizontalAdvance(U("A")));
    QCOMPARE(m.horizontalAdvance(U("漢")), 2 * m.horizontalAdvance(U("ｱ")));
  }

  void HeightFollowsTheSizeRule() {
    int dpi = LogicalDpiY(nullptr);
    QCOMPARE(MakeFont(nullptr, {}, 12, 400)->pixelSize(), MulDiv(12, dpi, 72));
    QCOMPARE(MakeFont(nullptr, {}, -12, 400)->pixelSize(), 16);
    QCOMPARE(MakeFont(nullptr, {}, 9, 400)->pixelSize(), MulDiv(9, dpi, 72));
    QCOMPARE(MakeFont(nullptr, {}, 0, 400)->pixelSize(), -1);  // the default size
    QCOMPARE(MakeFont(nullptr, {}, INT_MAX, 400)->pixelSize(), kMaxFontPixelHeight);
    QCOMPARE(MakeFont(nullptr, {}, INT_MIN, 400)->pixelSize(), kMaxFontPixelHeight);
    QCOMPARE(MakeFont(nullptr, "", 12, 400)->family(), MakeFont(nullptr, {}, 12, 400)->family());
    QCOMPARE(MakeFont(nullptr, {}, 12, 400)->weight(), QFont::Normal);
    QVERIFY(MakeFont(nullptr, {}, 12, 400)->fixedPitch());
  }
};

ZEK_QTEST_MAIN(FontFactoryTest)

#include "font_factory_test.moc"
