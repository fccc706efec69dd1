// The result list's view: its own geometry and selection over a list longer
// than a page, what assistive tools see, and in the main window the
// gestures that open rows, the list's context menu, and copying rows.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QtTest>
#include <cstdio>
#include <string>
#include <vector>

#include "app/qt/viewer_window.h"
#include "core/dictionary/dic_table.h"
#include "tests/qt/main_window_fixture.h"

using namespace zek;
using namespace zek::qt;
using namespace zek::qt::testing;

// The result list's own geometry and selection over a list longer than a
// page: rows under the header, keys, clicks and drags as a list control
// works them.
class ResultViewTest : public MainWindowFixture {
  Q_OBJECT

  static std::vector<int> Range(int first, int last) {
    std::vector<int> rows;
    for (int r = first; r <= last; ++r) rows.push_back(r);
    return rows;
  }

  // A list of the given headwords, all from "/d/x.DIC", shown 300 × 200.
  struct ShownList {
    DicTable table;
    ResultModel model;
    ResultView view;

    explicit ShownList(std::vector<FoundRow> rows) {
      table.rows.resize(1);
      std::snprintf(table.rows[0].path, sizeof table.rows[0].path, "/d/x.DIC");
      model.Append(std::move(rows), table);
      view.SetResultModel(&model);
      view.resize(300, 200);
      view.SetUpColumns();
      view.show();
    }
  };

  // A left-button drag in the list's viewport.
  static void Drag(QWidget* port, QPoint from, QPoint to) {
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), port->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    QTest::mouseRelease(port, Qt::LeftButton, {}, to);
  }

 private slots:
  // Regression: the list highlighted the whole row; with no full-row
  // selection only the word cell shows it.
  void OnlyTheWordCellShowsTheSelection() {
    ShownList shown({{"w0", 0, 0}, {"w1", 0, 0}, {"w2", 0, 0}});
    ResultView& view = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    view.setFocus();
    QTRY_VERIFY(view.hasFocus());
    view.selectionModel()->setCurrentIndex(
        shown.model.index(1, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QImage image = view.viewport()->grab().toImage();
    const QColor base = view.palette().color(QPalette::Active, QPalette::Base);
    const int h = view.RowHeight();
    auto shown_selected = [&](int row, int column) {
      // The cell's last pixels on its row's middle line: past any text.
      int x =
          view.horizontalHeader()->sectionViewportPosition(column) + view.columnWidth(column) - 3;
      return QColor(image.pixel(x, row * h + h / 2)) != base;
    };
    QVERIFY(shown_selected(1, 0));
    QVERIFY(!shown_selected(1, 1));
    QVERIFY(!shown_selected(0, 0));
  }

  void KeysClicksAndDragsSelectRows() {
    constexpr int kRows = 100;
    std::vector<FoundRow> found;
    for (int i = 0; i < kRows; ++i) found.push_back({"w" + std::to_string(i), 0, 0});
    ShownList shown(std::move(found));
    ResultModel& model = shown.model;
    ResultView& view = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    QWidget* port = view.viewport();
    const int h = view.RowHeight();
    const int page = port->height() / h;
    QVERIFY(page > 2 && page < kRows);

    // Row r sits r rows below the header; the header is not a row.
    QCOMPARE(view.visualRect(model.index(3, 0)).top(), 3 * h);
    QCOMPARE(view.indexAt(QPoint(5, 3 * h + 1)).row(), 3);
    QVERIFY(view.horizontalHeader()->geometry().bottom() < port->geometry().top());
    QCOMPARE(view.indexAt(QPoint(5, -2)), QModelIndex());

    QTest::mouseClick(port, Qt::LeftButton, {}, QPoint(5, 2 * h + 1));
    QCOMPARE(view.SelectedRows(), std::vector<int>{2});
    QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(view.SelectedRows(), Range(2, kRows - 1));
    // The last row is in sight: the list scrolled by whole rows.
    QRect last = view.visualRect(model.index(kRows - 1, 0));
    QVERIFY(last.top() >= 0 && last.bottom() < port->height());
    QCOMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    QCOMPARE(view.verticalScrollBar()->maximum(), kRows - page);

    QTest::keyClick(&view, Qt::Key_Home);
    QCOMPARE(view.SelectedRows(), std::vector<int>{0});
    QCOMPARE(view.verticalScrollBar()->value(), 0);
    QTest::keyClick(&view, Qt::Key_PageDown);
    QCOMPARE(view.SelectedRows(), std::vector<int>{page});
    QTest::keyClick(&view, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(view.SelectedRows(), Range(page - 1, page));

    // Ctrl+click adds a row; Ctrl+A takes them all.
    QTest::keyClick(&view, Qt::Key_Home);
    QTest::mouseClick(port, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 4 * h + 1));
    QCOMPARE(view.SelectedRows(), (std::vector<int>{0, 4}));
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(view.SelectedRows(), Range(0, kRows - 1));

    // A drag from row 1 down to row 3 selects rows 1 to 3.
    Drag(port, QPoint(5, h + 1), QPoint(5, 3 * h + 1));
    QCOMPARE(view.SelectedRows(), Range(1, 3));
  }

  void AssistiveToolsSeeATableOfCells() {
    ShownList shown({{"a", 0, 0}, {"b", 0, 0}, {"c", 0, 0}});
    ResultView& view = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(list != nullptr);
    QCOMPARE(list->role(), QAccessible::Table);
    QAccessibleTableInterface* t = list->tableInterface();
    QVERIFY(t != nullptr);
    QCOMPARE(t->rowCount(), 3);
    QCOMPARE(t->columnCount(), 2);
    QAccessibleInterface* cell = t->cellAt(1, 0);
    QVERIFY(cell != nullptr);
    QCOMPARE(cell->role(), QAccessible::Cell);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("b"));
    QCOMPARE(t->cellAt(1, 1)->text(QAccessible::Name), QStringLiteral("/d/x.DIC"));
    QCOMPARE(list->indexOfChild(cell), 2);
    QCOMPARE(list->child(2), cell);
    QCOMPARE(t->cellAt(3, 0), nullptr);
    // Selection both ways.
    QVERIFY(t->selectRow(2));
    QCOMPARE(view.SelectedRows(), std::vector<int>{2});
    QVERIFY(t->cellAt(2, 1)->state().selected);
    QCOMPARE(t->selectedRows(), QList<int>{2});
    QCOMPARE(t->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("a"));
    // A new search: the cells handed out before name rows no more.
    shown.model.ResetForSearch();
    shown.model.Append(std::vector<FoundRow>{{"z", 0, 0}}, shown.table);
    QCOMPARE(t->rowCount(), 1);
    QCOMPARE(t->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("z"));
  }

  void APressBelowTheLastRowSelectsNothingNew() {
    ShownList shown({{"a", 0, 0}, {"b", 0, 0}});
    ResultView& view = shown.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QWidget* port = view.viewport();
    const int h = view.RowHeight();
    // A drag from the second row down into the empty part stops at the last row.
    Drag(port, QPoint(5, h + 1), QPoint(5, 6 * h));
    QCOMPARE(view.SelectedRows(), std::vector<int>{1});
    QCOMPARE(view.indexAt(QPoint(5, 6 * h)), QModelIndex());
  }

  // In the main window: the opening gestures and the context menu.

  void DoubleClickAndEnterOpenTheFirstSelectedRow() {
    WriteThreeFiles();
    Open();
    SearchFor("辞");
    list()->setFocus();
    // A double-click on a row: its first click selects it alone.
    QRect r2 = list()->visualRect(model()->index(2, 0));
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, r2.center());
    QTRY_COMPARE(window_->Viewers().size(), 1);
    QCOMPARE(window_->Viewers()[0]->windowTitle(), U("辞世"));

    // Below the last row, with rows 1 and 3 selected (Ctrl keeps them).
    auto* sel = list()->selectionModel();
    sel->clearSelection();
    sel->select(model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QPoint below(10, list()->viewport()->height() - 3);
    QVERIFY(!list()->indexAt(below).isValid());
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, Qt::ControlModifier, below);
    QTRY_COMPARE(window_->Viewers().size(), 2);
    QCOMPARE(window_->Viewers()[1]->windowTitle(), U("辞典"));

    // Enter opens the first selected row and starts no search.
    int reads = fx_->fs.Reads(".DIC");
    sel->clearSelection();
    sel->select(model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Return);
    QTRY_COMPARE(window_->Viewers().size(), 3);
    QCOMPARE(window_->Viewers()[2]->windowTitle(), U("辞世"));
    QTest::qWait(50);
    QVERIFY(!window_->WorkerExists());
    QCOMPARE(fx_->fs.Reads(".DIC"), reads + 1);  // the viewer's read only
  }

  void OpenItemOpensEverySelectedRowTopFirst() {
    WriteThreeFiles();
    Open();
    SearchFor("辞");
    auto* sel = list()->selectionModel();
    for (int r : {3, 0, 1}) {
      sel->select(model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // A right-click on a selected row keeps the selection.
    QPoint on_row1 = list()->visualRect(model()->index(1, 0)).center();
    QTest::mousePress(list()->viewport(), Qt::RightButton, {}, on_row1);
    QCOMPARE(list()->SelectedRows(), (std::vector<int>{0, 1, 3}));
    bool bold = false;
    MenuWatcher watcher([&](QMenu* menu) {
      QCOMPARE(menu->objectName(), QStringLiteral("ZEKPOPUP"));
      QAction* open = ActionNamed(menu, kOpenCommand);
      QVERIFY(open != nullptr);
      QCOMPARE(open->text(), U("開く(&O)"));
      bold = menu->defaultAction() == open;
      open->trigger();
      menu->close();
    });
    RequestContextMenu(list()->viewport(), on_row1, QContextMenuEvent::Mouse);
    QTRY_COMPARE(window_->Viewers().size(), 3);
    QVERIFY(bold);
    QStringList titles;
    for (ViewerWindow* v : window_->Viewers()) titles << v->windowTitle();
    QCOMPARE(titles, (QStringList{U("辞書 (じしょ)"), U("辞典"), U("辞退")}));
  }

  void RightClickRules() {
    WriteThreeFiles();
    Open();
    // An empty list: no menu.
    QCOMPARE(OpenedMenuName(list()->viewport(), QPoint(20, 20), QContextMenuEvent::Mouse),
             QStringLiteral("(none)"));
    SearchFor("辞");
    auto* sel = list()->selectionModel();
    sel->select(model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // A right-click on an unselected row selects it alone first.
    QPoint on_row2 = list()->visualRect(model()->index(2, 0)).center();
    QTest::mousePress(list()->viewport(), Qt::RightButton, {}, on_row2);
    QCOMPARE(list()->SelectedRows(), (std::vector<int>{2}));
    // Dismissing the menu opens nothing.
    QCOMPARE(OpenedMenuName(list()->viewport(), on_row2, QContextMenuEvent::Mouse),
             QStringLiteral("ZEKPOPUP"));
    QCOMPARE(window_->Viewers().size(), 0);
    // Below the last row, and from the keyboard: no menu.
    QPoint below(10, list()->viewport()->height() - 3);
    QCOMPARE(OpenedMenuName(list()->viewport(), below, QContextMenuEvent::Mouse),
             QStringLiteral("(none)"));
    QCOMPARE(OpenedMenuName(list()->viewport(), on_row2, QContextMenuEvent::Keyboard),
             QStringLiteral("(none)"));
    // The header: neither the list's menu nor the window's.
    QCOMPARE(OpenedMenuName(list()->horizontalHeader(), QPoint(5, 5), QContextMenuEvent::Mouse),
             QStringLiteral("(none)"));
  }

  // The selected rows to the clipboard, top first: their headwords one a
  // line (Ctrl+C, "コピー(&C)" after "開く(&O)"), or their whole entries as
  // viewers show them, an empty line between (Ctrl+Shift+C).
  void CopyTakesTheSelectedRowsTopFirst_data() {
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("copied");
    const QString headwords = U("辞書 (じしょ)\n辞退");
    QTest::newRow("Ctrl+C") << U("ctrl+c") << headwords;
    QTest::newRow("コピー(&C)") << U("menu") << headwords;
    QTest::newRow("Ctrl+Shift+C") << U("ctrl+shift+c")
                                  << U("#辞書 (じしょ)\n        言葉の本\n        ★字引 (じびき)\n"
                                       "        ◆辞典\n        →事典\n\n#辞退\n");
  }

  void CopyTakesTheSelectedRowsTopFirst() {
    QFETCH(QString, gesture);
    QFETCH(QString, copied);
    WriteThreeFiles();
    Open();
    SearchFor("辞");
    QCOMPARE(model()->rowCount(), 4);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(U("kept"));
    list()->setFocus();
    // Nothing selected: the clipboard keeps what it holds.
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), U("kept"));

    auto* sel = list()->selectionModel();
    for (int r : {3, 0}) {  // the lower row first
      sel->select(model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    if (gesture == U("ctrl+c")) {
      QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier);
    } else if (gesture == U("ctrl+shift+c")) {
      QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
      QPoint on_row0 = list()->visualRect(model()->index(0, 0)).center();
      QStringList items;
      MenuWatcher watcher([&](QMenu* menu) {
        for (QAction* a : menu->actions()) items << a->text();
        QAction* copy = ActionNamed(menu, kCopyCommand);
        QVERIFY(copy != nullptr);
        copy->trigger();
        menu->close();
      });
      RequestContextMenu(list()->viewport(), on_row0, QContextMenuEvent::Mouse);
      QCOMPARE(items, (QStringList{U("開く(&O)"), U("コピー(&C)")}));
      QCOMPARE(window_->Viewers().size(), 0);
    }
    QCOMPARE(clipboard->text(), copied);
  }
};

ZEK_QTEST_MAIN(ResultViewTest)

#include "result_view_test.moc"
