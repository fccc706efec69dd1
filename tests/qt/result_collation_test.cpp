// The result list's collation: width folding, and comparisons and sort keys
// that differ only where more than width differs.
#include "app/qt/result_collation.h"

#include <QtTest>
#include <string>

#include "tests/qt/qt_test_support.h"

using namespace zek;
using namespace zek::qt;
using namespace zek::qt::testing;

// Checks FoldWidth on fixed strings, then one ResultCollator two ways: Compare on chosen pairs,
// and SortKey against Compare over a word list, so that ordering by keys and comparing directly
// agree.
class CollationTest : public QObject {
  Q_OBJECT

 private slots:
  void FoldsWidthOnly() {
    QCOMPARE(FoldWidth(U("ＡＢＣ１２３　")), U("ABC123 "));
    // ｶﾞ is two characters that fold into one; ｸﾟ has no composed form, so its mark stays a
    // character of its own.
    QCOMPARE(FoldWidth(U("ｶﾞｷﾞｸﾟｱ")), U("ガギク゚ア"));
    QCOMPARE(FoldWidth(U("ﾊﾟ")), U("パ"));
    QCOMPARE(FoldWidth(U("あア亜Ａa")), U("あア亜Aa"));
    QCOMPARE(FoldWidth(U("￥￠")), U("¥¢"));
  }

  void EqualOnlyWhereWidthDiffers() {
    ResultCollator c;
    QCOMPARE(c.Compare(U("ＡＢＣ"), U("ABC")), 0);
    QCOMPARE(c.Compare(U("ｶﾞ"), U("ガ")), 0);
    QVERIFY(c.Compare(U("abc"), U("ABC")) != 0);
    QVERIFY(c.Compare(U("あ"), U("ア")) != 0);
    QVERIFY(c.Compare(U("か"), U("が")) < 0);
    QVERIFY(c.Compare(U("a"), U("b")) < 0);
    // Sort keys order as the comparison does.
    const char* words[] = {"b", "a", "A", "あ", "ア", "亜", "ガ", "か", "1", "ｶﾞ"};
    // Pairs run in both orders and with themselves; ガ and ｶﾞ compare as 0, so their keys must be
    // identical.
    for (const char* x : words) {
      for (const char* y : words) {
        int cmp = c.Compare(U(x), U(y));
        std::string kx = c.SortKey(U(x));
        std::string ky = c.SortKey(U(y));
        int kcmp = kx < ky ? -1 : (ky < kx ? 1 : 0);
        // Both results are cut to their sign, since only the sign of Compare matters here.
        QCOMPARE(kcmp, cmp < 0 ? -1 : (cmp > 0 ? 1 : 0));
      }
    }
  }
};

ZEK_QTEST_MAIN(CollationTest)

#include "result_collation_test.moc"
