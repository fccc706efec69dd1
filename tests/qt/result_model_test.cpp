// The result list's rows as searches fill them and header clicks sort them:
// the collation's order, the 63-byte comparison, stable sorts, per-column
// directions, and rows that arrive after a sort.
#include <QHeaderView>
#include <QtTest>
#include <string>

#include "tests/qt/main_window_fixture.h"
#include "tests/qt/result_model_rows.h"

using namespace zek;
using namespace zek::qt;
using namespace zek::qt::testing;

class ResultModelTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void SortOrderFollowsTheCollation() {
    // Headwords that all hold "x", so one search lists them all.
    const char* words[] = {"xb", "ｘＡＢＣ", "xa", "xABC", "xあ", "xア", "xA", "xｶﾞ", "xガ"};
    std::string file;
    for (const char* w : words) file += Headword(w);
    fx_->Write("a.DIC", file);
    fx_->Write("b.DIC", Headword("xc"));
    Open();
    SearchFor("x");
    // ｘＡＢＣ holds no half-width x; it is not listed.
    QCOMPARE(model()->rowCount(), 9);
    QCOMPARE(model()->SortDir(0), 0);

    auto* header = list()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionPosition(0) + 5, header->height() / 2));
    QCOMPARE(model()->SortDir(0), 1);  // turned at the click; the rows follow
    QTRY_VERIFY(!model()->SortPending());
    QStringList ascending = Headwords();
    // Case and kana count; width does not (xｶﾞ and xガ keep their order).
    QVERIFY(ascending.indexOf(U("xa")) < ascending.indexOf(U("xA")));
    QVERIFY(ascending.indexOf(U("xa")) < ascending.indexOf(U("xb")));
    QVERIFY(ascending.indexOf(U("xあ")) < ascending.indexOf(U("xア")));
    QCOMPARE(ascending.indexOf(U("xｶﾞ")) + 1, ascending.indexOf(U("xガ")));
    QCOMPARE(
        CompareResultRows(*model(), ascending.indexOf(U("xｶﾞ")), ascending.indexOf(U("xガ")), 0),
        0);
    for (int r = 0; r + 1 < model()->rowCount(); ++r) {
      QVERIFY(CompareResultRows(*model(), r, r + 1, 0) <= 0);
    }

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionPosition(0) + 5, header->height() / 2));
    QCOMPARE(model()->SortDir(0), 2);
    QTRY_VERIFY(!model()->SortPending());
    QStringList descending = Headwords();
    for (int r = 0; r + 1 < model()->rowCount(); ++r) {
      QVERIFY(CompareResultRows(*model(), r, r + 1, 0) <= 0);
    }
    // Stable in both directions: the equal pair keeps its order.
    QCOMPARE(descending.indexOf(U("xｶﾞ")) + 1, descending.indexOf(U("xガ")));
    QCOMPARE(descending.first(), ascending.last() == U("xガ") ? U("xｶﾞ") : ascending.last());

    // Each column keeps its own direction: "file", then "word" again.
    model()->HeaderClicked(1);
    QCOMPARE(model()->SortDir(1), 1);
    QTRY_VERIFY(!model()->SortPending());
    QVERIFY(model()->Path(0).endsWith(U("a.DIC")));
    QVERIFY(model()->Path(model()->rowCount() - 1).endsWith(U("b.DIC")));
    model()->HeaderClicked(0);
    QCOMPARE(model()->SortDir(0), 1);

    // A new search starts both columns afresh.
    SearchFor("x");
    QCOMPARE(model()->SortDir(0), 0);
    QCOMPARE(model()->SortDir(1), 0);
    model()->HeaderClicked(0);
    QCOMPARE(model()->SortDir(0), 1);
  }

  void SortComparesTheFirstSixtyThreeBytes() {
    std::string common(62, 'x');
    fx_->Write("a.DIC", Headword(common + "亜b") + Headword(common + "亜a") +
                            Headword(common + "b") + Headword(common + "a"));
    Open();
    SearchFor("xx");
    model()->HeaderClicked(0);
    QTRY_VERIFY(!model()->SortPending());
    // The lead byte of 亜 would be the 63rd byte: the cut falls before it,
    // so the first two compare as the 62 bytes alone (equal, before the
    // rest, in their order); the last two differ in their 63rd byte.
    QCOMPARE(Headwords(), (QStringList{U((common + "亜b").c_str()), U((common + "亜a").c_str()),
                                       U((common + "a").c_str()), U((common + "b").c_str())}));
    QCOMPARE(CompareResultRows(*model(), 0, 1, 0), 0);
  }

  void RowsAddedAfterASortGoToTheEnd() {
    StartSearchHeldInTheSecondFile();
    if (QTest::currentTestFailed()) return;
    model()->HeaderClicked(0);
    model()->HeaderClicked(0);  // descending: 辞典 before 辞書
    QTRY_VERIFY(!model()->SortPending());
    QStringList sorted = Headwords();
    fx_->fs.Open();
    QTRY_VERIFY(!window_->WorkerExists());
    QCOMPARE(Headwords(), sorted + (QStringList{U("辞世"), U("辞退")}));
  }

  // Sorts run off the UI thread: clicks in a row sort in turn, each on the
  // order the one before left, and the selection stays with its rows.
  void ClicksInARowSortInTurnAndKeepTheSelection() {
    std::string file;
    for (int i = 0; i < 3000; ++i) {
      file += Headword(("x" + std::to_string((i * 7919) % 3000)).c_str());
    }
    fx_->Write("a.DIC", file);
    Open();
    SearchFor("x");
    QCOMPARE(model()->rowCount(), 3000);
    int picked = 1234;
    QString picked_word = model()->Headword(picked);
    list()->selectionModel()->select(
        model()->index(picked, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    model()->HeaderClicked(0);  // ascending
    model()->HeaderClicked(1);  // by file: one file, so the order stays
    model()->HeaderClicked(0);  // descending
    QCOMPARE(model()->SortDir(0), 2);
    QTRY_VERIFY(!model()->SortPending());
    for (int r = 0; r + 1 < model()->rowCount(); ++r) {
      QVERIFY(CompareResultRows(*model(), r, r + 1, 0) <= 0);
    }
    QCOMPARE(Headwords().first(), U("x999"));
    std::vector<int> selected = list()->SelectedRows();
    QCOMPARE(selected.size(), std::size_t{1});
    QCOMPARE(model()->Headword(selected[0]), picked_word);
  }
};

ZEK_QTEST_MAIN(ResultModelTest)

#include "result_model_test.moc"
