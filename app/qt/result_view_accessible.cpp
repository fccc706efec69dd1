/*
 * Presents the result list to Qt's accessibility layer as a table whose cell objects are made only
 * when asked for. Qt calls Factory for a ResultView and gets the table interface; cellAt then
 * creates and registers cells and keeps their ids in cells_, so that asking again for the same
 * position finds the same object. A cell stores just the view and its position, and reads its
 * text, place and state from the view and its model on each call. After a model change the table
 * drops its cells, because a position may then mean another row.
 */
#include "app/qt/result_view_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QItemSelectionModel>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <limits>

#include "app/qt/result_view.h"

namespace zek::qt {

namespace {

// One cell, known by position and not by a model index, so it follows whatever row stands there
// now. It is no QObject, which is why cellAt has to register it with Qt explicitly.
class ResultCellAccessible final : public QAccessibleInterface,
                                   public QAccessibleTableCellInterface {
 public:
  ResultCellAccessible(ResultView* view, int row, int column)
      : view_(view), row_(row), column_(column) {}

  bool isValid() const override {
    // Fails once the view or its model is gone or the list has become shorter than this row.
    // Negative positions are not tested here because cellAt refuses them before a cell is made.
    return view_ && view_->model() && row_ < view_->model()->rowCount() &&
           column_ < view_->model()->columnCount();
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text t) const override {
    // A cell has only a name, the text the list displays; other kinds of text come back empty.
    if (t != QAccessible::Name || !isValid()) return {};
    return view_->model()->index(row_, column_).data(Qt::DisplayRole).toString();
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid()) return {};
    QRect r = view_->visualRect(view_->model()->index(row_, column_));
    // visualRect is relative to the viewport, while tools expect screen coordinates. The rectangle
    // of a row scrolled out of sight lies outside the viewport and is still returned.
    return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.selectable = true;
    s.focusable = true;
    s.multiSelectable = true;
    s.extSelectable = true;
    s.selected = isSelected();
    QModelIndex current = view_->currentIndex();
    // Only the row is compared, so each cell of the current row reports the focus, whichever
    // column is current.
    s.focused = view_->hasFocus() && current.isValid() && current.row() == row_;
    QRect shown = view_->visualRect(view_->model()->index(row_, column_));
    // A cell that is even partly inside the viewport counts as on screen.
    s.offscreen = !shown.intersects(view_->viewport()->rect());
    s.invisible = s.offscreen;
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableCellInterface) {
      return static_cast<QAccessibleTableCellInterface*>(this);
    }
    return nullptr;
  }

  bool isSelected() const override {
    return view_ && view_->selectionModel() &&
           view_->selectionModel()->isRowSelected(row_, QModelIndex());
  }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  // The parent is the table itself, and ResultListAccessible::indexOfChild compares this pointer
  // to tell its own cells from others.
  QAccessibleInterface* table() const override { return parent(); }

 private:
  // Turns null when the view is destroyed, which the checks of view_ in the methods above depend
  // on.
  QPointer<ResultView> view_;
  int row_;
  int column_;
};

class ResultListAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit ResultListAccessible(ResultView* view) : QAccessibleWidget(view, QAccessible::Table) {}
  // The cells are registered with Qt apart from the table, so they would stay behind if they were
  // not dropped here.
  ~ResultListAccessible() override { DropCells(); }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // The cells, row by row.
  int childCount() const override {
    // Multiplied in 64 bits and then capped: 1,500,000,000 rows of two columns would be
    // 3,000,000,000 cells, more than an int holds, so 2,147,483,647 is reported.
    long long cells = static_cast<long long>(rowCount()) * columnCount();
    return static_cast<int>(std::min<long long>(cells, std::numeric_limits<int>::max()));
  }
  QAccessibleInterface* child(int index) const override {
    int columns = columnCount();
    if (index < 0 || columns == 0) return nullptr;
    // Cells are numbered along each row: with two columns, child 7 is row 3, column 1. An index
    // past the end is refused by cellAt.
    return cellAt(index / columns, index % columns);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr || child->role() != QAccessible::Cell) return -1;
    auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    if (cell == nullptr || cell->table() != this) return -1;
    // The inverse of child(): row 3, column 1 of two columns gives 7.
    return cell->rowIndex() * columnCount() + cell->columnIndex();
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // Tools pass screen coordinates and indexAt wants those of the viewport.
    QPoint at = View()->viewport()->mapFromGlobal(QPoint(x, y));
    QModelIndex index = View()->indexAt(at);
    return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
  }

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }

  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nullptr;
    // Unique for each position as long as the column count stays the same; 64 bits keep the
    // product from overflowing at large row numbers.
    qint64 key = static_cast<qint64>(row) * columnCount() + column;
    auto it = cells_.constFind(key);
    if (it != cells_.constEnd()) return QAccessible::accessibleInterface(*it);
    auto* cell = new ResultCellAccessible(View(), row, column);
    // Registering hands the cell over to Qt, so the table keeps just the id and must remove the
    // cell through deleteAccessibleInterface, never with a plain delete.
    cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
  }
  int selectedCellCount() const override { return selectedRowCount() * columnCount(); }
  QList<QAccessibleInterface*> selectedCells() const override {
    // A tool asking for every cell of a million selected rows gets the
    // first few thousand: enough to read, never enough to hang the list.
    constexpr int kMaxCells = 4096;
    QList<QAccessibleInterface*> cells;
    for (int row : View()->SelectedRows()) {
      for (int column = 0; column < columnCount(); ++column) {
        // The cap counts cells, not rows: with two columns the list ends after the 2048 topmost
        // selected rows, while selectedCellCount still reports the full number.
        if (cells.size() >= kMaxCells) return cells;
        cells.append(cellAt(row, column));
      }
    }
    return cells;
  }
  QString columnDescription(int column) const override {
    return View()->model() ? View()->model()->headerData(column, Qt::Horizontal).toString()
                           : QString();
  }
  QString rowDescription(int) const override { return {}; }
  // Selection goes by whole rows, so columns are reported as never selected, and requests to
  // select one are refused below.
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override {
    return View()->selectionModel() ? View()->selectionModel()->selectedRows().size() : 0;
  }
  int columnCount() const override { return View()->model() ? View()->model()->columnCount() : 0; }
  int rowCount() const override { return View()->model() ? View()->model()->rowCount() : 0; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override {
    QList<int> rows;
    for (int row : View()->SelectedRows()) rows.append(row);
    return rows;
  }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override {
    return View()->selectionModel() && View()->selectionModel()->isRowSelected(row, QModelIndex());
  }
  // Adds the row to the selection and leaves the other selected rows as they are.
  bool selectRow(int row) override { return Select(row, QItemSelectionModel::Select); }
  bool unselectRow(int row) override { return Select(row, QItemSelectionModel::Deselect); }
  bool selectColumn(int) override { return false; }
  bool unselectColumn(int) override { return false; }

  // Rows came, went or moved (a sort): the cells handed out name other rows.
  void modelChange(QAccessibleTableModelChangeEvent*) override { DropCells(); }

 private:
  ResultView* View() const { return static_cast<ResultView*>(widget()); }

  bool Select(int row, QItemSelectionModel::SelectionFlag flag) {
    // Without a model rowCount() is 0, so this check also protects the use of model() below.
    if (View()->selectionModel() == nullptr || row < 0 || row >= rowCount()) return false;
    // One index in column 0 is enough, because the Rows flag widens it to the whole row.
    View()->selectionModel()->select(View()->model()->index(row, 0),
                                     flag | QItemSelectionModel::Rows);
    return true;
  }

  void DropCells() {
    // This deletes the cell objects, so a pointer from an earlier cellAt call must not be used
    // afterwards; the next request makes a new cell.
    for (QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
  }

  // Mutable because the const cellAt fills it on demand. It holds just the cells asked for since
  // the last drop, not one for each row.
  mutable QHash<qint64, QAccessible::Id> cells_;
};

QAccessibleInterface* Factory(const QString& class_name, QObject* object) {
  // The class name is what makes the cast below valid. For other classes the null result lets Qt
  // go on to its other factories.
  if (class_name == QLatin1String(ResultView::staticMetaObject.className()) && object != nullptr &&
      object->isWidgetType()) {
    return new ResultListAccessible(static_cast<ResultView*>(object));
  }
  return nullptr;
}

}  // namespace

void InstallResultViewAccessibility() {
  // The initializer of a local static runs once, on the first call, even if several threads arrive
  // together.
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

}  // namespace zek::qt
