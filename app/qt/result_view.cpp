#include "app/qt/result_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstdlib>

#include "app/qt/ids.h"
#include "app/qt/result_model.h"
#include "app/qt/result_view_accessible.h"
#include "app/qt/texts.h"
#include "frontend/ui_arithmetic.h"

namespace zek::qt {

namespace {

// A list control's row: the text's height with a little air.
int RowHeightFor(const QFontMetrics& metrics) { return metrics.height() + 4; }

}  // namespace

// The cells as the default delegate draws them, except that a path that does
// not fit its column may be cut at its start: the file's name matters more
// than the first letters of its folders.
class ResultView::CellDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  bool cut_paths_at_start = false;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!cut_paths_at_start || index.column() != ResultModel::kFileColumn) return;
    const QWidget* widget = option->widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // The room the style leaves for the text: its text rectangle less the
    // margins it keeps at both sides when it draws.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const int room =
        style->subElementRect(QStyle::SE_ItemViewItemText, option, widget).width() - 2 * margin;
    const QString text = option->text;
    std::vector<qsizetype> starts;  // where each character starts
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (!text[i].isLowSurrogate()) starts.push_back(i);
    }
    const QFontMetrics& metrics = option->fontMetrics;
    const QString ellipsis(QChar(0x2026));
    const std::size_t start = PathCutStart(
        starts.size(), room, metrics.horizontalAdvance(ellipsis),
        [&](std::size_t from) { return metrics.horizontalAdvance(text.mid(starts[from])); });
    if (start == 0) return;
    option->text = start < starts.size() ? ellipsis + text.mid(starts[start]) : ellipsis;
  }
};

ResultView::ResultView(QWidget* parent)
    : QAbstractItemView(parent), header_(new QHeaderView(Qt::Horizontal, this)) {
  InstallResultViewAccessibility();
  setObjectName(IdName(kResultList));
  setAccessibleName(QString::fromUtf8(texts::kListTitle));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setTextElideMode(Qt::ElideRight);
  cells_ = new CellDelegate(this);
  setItemDelegate(cells_);
  row_height_ = RowHeightFor(fontMetrics());
  header_->setSectionsClickable(true);
  header_->setHighlightSections(false);
  header_->setStretchLastSection(false);
  header_->setSectionResizeMode(QHeaderView::Interactive);
  header_->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  connect(header_, &QHeaderView::sectionResized, this, [this] {
    updateGeometries();
    viewport()->update();
  });
  connect(header_, &QHeaderView::sectionClicked, this,
          [this](int section) { emit HeaderClickRequested(section); });
  // The selection shows only while the list has the focus.
  QPalette p = palette();
  p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Inactive, QPalette::Base));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText,
             p.color(QPalette::Inactive, QPalette::Text));
  setPalette(p);
}

void ResultView::SetResultModel(ResultModel* model) { setModel(model); }

void ResultView::setModel(QAbstractItemModel* model) {
  // The base class takes the model first, and the header second, so that updateGeometries reads
  // the row count and the header length of the new model.
  QAbstractItemView::setModel(model);
  header_->setModel(model);
  updateGeometries();
}

int ResultView::columnWidth(int column) const { return header_->sectionSize(column); }

void ResultView::setColumnWidth(int column, int width) { header_->resizeSection(column, width); }

void ResultView::SetUpColumns() {
  int w = ClientWidth();
  setColumnWidth(ResultModel::kWordColumn, WordColumnWidth(w));
  setColumnWidth(ResultModel::kFileColumn, FileColumnWidth(w));
}

int ResultView::ClientWidth() const { return width() - 2 * frameWidth(); }

void ResultView::FitColumns(int template_width, bool window_wider) {
  const int w = ClientWidth();
  if (cells_->cut_paths_at_start != window_wider) {
    cells_->cut_paths_at_start = window_wider;
    viewport()->update();
  }
  // Only when the width changes: columns the user has dragged stay as they
  // are until the window's size changes.
  if (w == fitted_width_) return;
  fitted_width_ = w;
  const ListColumns columns =
      ListColumnWidths(w, template_width, verticalScrollBar()->sizeHint().width());
  setColumnWidth(ResultModel::kWordColumn, columns.word);
  setColumnWidth(ResultModel::kFileColumn, columns.file);
}

bool ResultView::CutsPathsAtStart() const { return cells_->cut_paths_at_start; }

std::vector<int> ResultView::SelectedRows() const {
  std::vector<int> rows;
  if (selectionModel() == nullptr) return rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  // The selection model lists rows in the order of its ranges, not of the list: row 7 clicked and
  // then row 2 added may come as 7, 2 and must leave as 2, 7. OpenFirstSelected relies on the
  // front being the topmost row.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void ResultView::OpenFirstSelected() {
  std::vector<int> rows = SelectedRows();
  if (!rows.empty()) emit OpenRowRequested(rows.front());
}

void ResultView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // The list's own Enter opens; it never reaches the dialog's default
    // button, so it never also starts a search.
    event->accept();
    OpenFirstSelected();
    return;
  }
  // Before the view's own Ctrl+C, which would copy the current cell alone.
  if (event->key() == Qt::Key_C &&
      event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
    // The modifiers are compared exactly, so the same key with Alt held as well falls through to
    // the checks below.
    event->accept();
    emit CopyRequested(true);
    return;
  }
  if (event->matches(QKeySequence::Copy)) {
    event->accept();
    emit CopyRequested(false);
    return;
  }
  // Arrow, page, Home and End keys go on to the base class, which asks moveCursor for the target
  // and, when Shift extends the selection, passes setSelection a rectangle built from visualRect.
  QAbstractItemView::keyPressEvent(event);
}

void ResultView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // A right-click selects the row under the pointer first, alone, unless
    // it is selected already; below the last row nothing changes.
    QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && !selectionModel()->isRowSelected(index.row(), QModelIndex())) {
      selectionModel()->setCurrentIndex(
          index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // A right press returns before the base class, which would otherwise give the list the focus
    // and apply its own selection rules to a selection of several rows.
    setFocus(Qt::MouseFocusReason);
    event->accept();
    return;
  }
  QAbstractItemView::mousePressEvent(event);
}

void ResultView::mouseDoubleClickEvent(QMouseEvent* event) {
  QAbstractItemView::mouseDoubleClickEvent(event);
  // The row comes from the selection and not from the pointer, so no hit test is made; with
  // nothing selected no signal goes out.
  if (event->button() == Qt::LeftButton) OpenFirstSelected();
}

void ResultView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  // A request from the keyboard carries no pointer position: no menu.
  if (event->reason() != QContextMenuEvent::Mouse) return;
  // A point beside the last column counts as outside the rows too, because indexAt needs a column
  // as well as a row.
  if (!indexAt(event->pos()).isValid()) return;
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("ZEKPOPUP"));
  QAction* open = menu.addAction(QString::fromUtf8(texts::kOpen));
  open->setObjectName(IdName(kOpenCommand));
  menu.setDefaultAction(open);
  QAction* copy = menu.addAction(QString::fromUtf8(texts::kCopy));
  copy->setObjectName(IdName(kCopyCommand));
  // Stays null when the menu closes without a choice, and then matches neither action below. The
  // lambda may hold it by reference because exec() returns only after the menu has closed, and the
  // connection ends with the menu.
  QAction* chosen = nullptr;
  connect(&menu, &QMenu::triggered, &menu, [&chosen](QAction* a) { chosen = a; });
  menu.exec(event->globalPos());
  // The command once the menu has closed.
  if (chosen == open) emit OpenSelectedRequested();
  if (chosen == copy) emit CopyRequested(false);
}

bool ResultView::event(QEvent* event) {
  // Requests from the header (above the rows) show nothing and go no
  // further: the main window's own menu is not the list's.
  if (event->type() == QEvent::ContextMenu) {
    // The viewport's own requests reach contextMenuEvent by way of viewportEvent and not through
    // here, so swallowing the event does not take away the menu on the rows.
    event->accept();
    return true;
  }
  if (event->type() == QEvent::FontChange) {
    row_height_ = RowHeightFor(fontMetrics());
    updateGeometries();
  }
  return QAbstractItemView::event(event);
}

// --- Geometry: rows of one height under the column header ------------------

int ResultView::RowCount() const { return model() == nullptr ? 0 : model()->rowCount(rootIndex()); }

// The division drops a partly shown row: 110 pixels at a height of 20 give 5. The floor of 1 keeps
// page moves and scroll steps from becoming zero in a tiny viewport.
int ResultView::RowsPerPage() const { return std::max(1, viewport()->height() / row_height_); }

int ResultView::RowAtY(int y) const {
  int top = verticalScrollBar()->value();
  // Division rounds towards zero, so pixels above the viewport need their own formula or the first
  // of them would fall into the top row. With top 5 and a height of 20, y = -1 and y = -20 both
  // give row 4, and y = -21 gives row 3.
  return y < 0 ? top - 1 - (-y - 1) / row_height_ : top + y / row_height_;
}

int ResultView::horizontalOffset() const { return horizontalScrollBar()->value(); }

// The bar counts rows, so its value is turned into pixels here; horizontalOffset needs no such
// step.
int ResultView::verticalOffset() const { return verticalScrollBar()->value() * row_height_; }

bool ResultView::isIndexHidden(const QModelIndex& index) const {
  return header_->isSectionHidden(index.column());
}

QRect ResultView::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != model()) return {};
  int column = index.column();
  // Rows far from the shown page lie far outside it, never wrapped round.
  constexpr long long kFar = 1 << 30;
  // Computed in 64 bits: row 200,000,000 at a height of 20 with top 0 lies at 4,000,000,000,
  // beyond an int, and is clamped to 1,073,741,824. That leaves room for adding the row height.
  long long y = (static_cast<long long>(index.row()) - verticalScrollBar()->value()) * row_height_;
  return {header_->sectionViewportPosition(column), static_cast<int>(std::clamp(y, -kFar, kFar)),
          header_->sectionSize(column), row_height_};
}

QModelIndex ResultView::indexAt(const QPoint& point) const {
  int row = RowAtY(point.y());
  int column = header_->logicalIndexAt(point.x());
  // The header returns -1 for a point outside its sections, and RowAtY may return a row before the
  // first or past the last; each of these yields an invalid index.
  if (row < 0 || row >= RowCount() || column < 0) return {};
  return model()->index(row, column, rootIndex());
}

void ResultView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid()) return;
  int row = index.row();
  int top = verticalScrollBar()->value();
  int page = RowsPerPage();
  switch (hint) {
    case EnsureVisible:
      if (row < top) {
        verticalScrollBar()->setValue(row);
      } else if (row >= top + page) {
        // Makes the row the last one shown whole: row 30 with a page of 10 gives top 21, so rows
        // 21 to 30 are in sight. A partly shown row at top + page counts as not visible and is
        // scrolled in.
        verticalScrollBar()->setValue(row - page + 1);
      }
      break;
    case PositionAtTop:
      verticalScrollBar()->setValue(row);
      break;
    case PositionAtBottom:
      verticalScrollBar()->setValue(row - page + 1);
      break;
    case PositionAtCenter:
      // May be negative near the start, such as row 2 with a page of 10 giving -3; the scroll bar
      // clamps values to its range, so no check is needed here.
      verticalScrollBar()->setValue(row - page / 2);
      break;
  }
  int left = header_->sectionPosition(index.column());
  int right = left + header_->sectionSize(index.column());
  int shown = viewport()->width();
  int offset = horizontalOffset();
  if (left < offset) {
    horizontalScrollBar()->setValue(left);
  } else if (right > offset + shown) {
    // A column wider than the viewport shows its left edge rather than its right: left 300, right
    // 700 and 250 pixels shown give min(300, 450) = 300.
    horizontalScrollBar()->setValue(std::min(left, right - shown));
  }
}

QModelIndex ResultView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
  int rows = RowCount();
  if (rows == 0) return {};
  QModelIndex current = currentIndex();
  // Without a current row, -1 makes MoveDown land on row 0; the up and page moves test for it and
  // go to row 0 as well.
  int row = current.isValid() ? current.row() : -1;
  int column = current.isValid() ? current.column() : header_->logicalIndex(0);
  int page = RowsPerPage();
  switch (action) {
    case MoveUp:
      row = row < 0 ? 0 : row - 1;
      break;
    case MoveDown:
      row = row + 1;
      break;
    case MovePageUp:
      row = row < 0 ? 0 : row - page;
      break;
    case MovePageDown:
      row = row < 0 ? 0 : row + page;
      break;
    case MoveHome:
      row = 0;
      break;
    case MoveEnd:
      row = rows - 1;
      break;
    default:  // the list moves from row to row only
      return current;
  }
  // Steps past either end stop at the end: row 95 plus a page of 10 in 100 rows becomes 99.
  row = std::clamp(row, 0, rows - 1);
  return model()->index(row, std::max(column, 0), rootIndex());
}

// Only the rectangle's vertical extent counts; whole rows are selected whatever its left and
// right. An early return leaves the flags unapplied too, so a clearing flag does not empty the
// selection then.
void ResultView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) {
  int rows = RowCount();
  QRect r = rect.normalized();
  int top = RowAtY(r.top());
  // A press below the last row selects nothing; a drag from a row down past
  // the last row selects to the last row.
  if (rows == 0 || top >= rows || selectionModel() == nullptr) return;
  int bottom = std::min(RowAtY(r.bottom()), rows - 1);
  top = std::max(top, 0);
  // True when the rectangle lies wholly above row 0: its bottom is then negative while top has
  // been raised to 0.
  if (bottom < top) return;
  int last_column = model()->columnCount(rootIndex()) - 1;
  QItemSelection selection(model()->index(top, 0, rootIndex()),
                           model()->index(bottom, last_column, rootIndex()));
  // A single range covers the rows, so selecting a million of them adds no entry per row.
  selectionModel()->select(selection, flags);
}

QRegion ResultView::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion region;
  int top = verticalScrollBar()->value();
  int bottom = top + RowsPerPage();  // one partly shown row below the page
  for (const QItemSelectionRange& range : selection) {
    if (!range.isValid() || range.parent() != rootIndex()) continue;
    // Clipping to the shown rows keeps the pixel values small: with top 100 and a page of 10, a
    // range of 0 to 999,999 becomes 100 to 110.
    int first = std::max(range.top(), top);
    int last = std::min(range.bottom(), bottom);
    if (first > last) continue;
    region += QRect(0, (first - top) * row_height_, viewport()->width(),
                    (last - first + 1) * row_height_);
  }
  return region;
}

void ResultView::updateGeometries() {
  // The margins and ranges set below can resize the viewport, and its resizeEvent calls this
  // method again; the flag turns such nested calls away.
  if (in_geometry_update_) return;
  in_geometry_update_ = true;
  int header_height = header_->isHidden() ? 0 : header_->sizeHint().height();
  setViewportMargins(0, header_height, 0, 0);
  // Read only after the margins are set, since they change the viewport's place and size. The
  // header then goes into the margin directly above it.
  QRect shown = viewport()->geometry();
  header_->setGeometry(shown.left(), shown.top() - header_height, shown.width(), header_height);
  int page = RowsPerPage();
  verticalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setPageStep(page);
  // The last value puts the final full page in sight: 100 rows with a page of 10 give 0 to 90.
  verticalScrollBar()->setRange(0, std::max(0, RowCount() - page));
  horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
  horizontalScrollBar()->setPageStep(shown.width());
  horizontalScrollBar()->setRange(0, std::max(0, header_->length() - shown.width()));
  // Setting the range may have clamped the horizontal value, so the header is aligned with it
  // afterwards.
  header_->setOffset(horizontalOffset());
  in_geometry_update_ = false;
  QAbstractItemView::updateGeometries();
}

void ResultView::resizeEvent(QResizeEvent* event) {
  QAbstractItemView::resizeEvent(event);
  updateGeometries();
}

void ResultView::scrollContentsBy(int dx, int dy) {
  header_->setOffset(horizontalOffset());
  if (std::abs(dy) > RowsPerPage()) {
    viewport()->update();  // a jump: nothing shown stays in sight
  } else {
    // The bar's change arrives in rows and is turned into pixels: moving from top 5 to 7 gives dy
    // = -2, which shifts the picture up by 40 pixels at a height of 20, leaving only the uncovered
    // strip to paint.
    viewport()->scroll(dx, dy * row_height_);
  }
}

void ResultView::rowsInserted(const QModelIndex& parent, int start, int end) {
  QAbstractItemView::rowsInserted(parent, start, end);
  updateGeometries();
  // Rows arriving below the shown page only move the scroll bar.
  int top = verticalScrollBar()->value();
  // The comparison includes the partly shown row: with top 0 and a page of 10, rows inserted at 10
  // repaint and rows inserted at 11 do not.
  if (start <= top + RowsPerPage()) viewport()->update();
}

void ResultView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  QRect area = event->rect();
  // The whole area is filled first because the rows may end above its bottom, and an empty list
  // paints nothing else.
  painter.fillRect(area, palette().brush(QPalette::Base));
  int rows = RowCount();
  if (rows == 0) return;
  // Only rows touching the area to repaint are visited, so the cost does not grow with the length
  // of the list.
  int first = std::max(0, RowAtY(area.top()));
  int last = std::min(rows - 1, RowAtY(area.bottom()));
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  QModelIndex current = currentIndex();
  bool focused = hasFocus();
  QItemSelectionModel* selection = selectionModel();
  for (int row = first; row <= last; ++row) {
    bool selected = selection != nullptr && selection->isRowSelected(row, rootIndex());
    for (int visual = 0; visual < header_->count(); ++visual) {
      int column = header_->logicalIndex(visual);
      if (header_->isSectionHidden(column)) continue;
      QModelIndex index = model()->index(row, column, rootIndex());
      // A fresh copy for each cell, so the selected and focus bits set below do not carry over to
      // the next one.
      QStyleOptionViewItem cell = option;
      cell.rect = visualRect(index);
      if (!cell.rect.intersects(area)) continue;
      // No full-row selection: the selection and the focus show on the
      // word cell only.
      const bool word_cell = column == ResultModel::kWordColumn;
      if (selected && word_cell) cell.state |= QStyle::State_Selected;
      if (focused && word_cell && current.isValid() && row == current.row()) {
        cell.state |= QStyle::State_HasFocus;
      }
      itemDelegateForIndex(index)->paint(&painter, cell, index);
    }
  }
}

}  // namespace zek::qt
