#include "app/qt/result_view.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

#include "app/qt/ids.h"
#include "app/qt/result_model.h"
#include "app/qt/texts.h"
#include "core/viewer/ui_arithmetic.h"

namespace zek::qt {

ResultView::ResultView(QWidget* parent) : QTableView(parent) {
  setObjectName(IdName(kResultList));
  setAccessibleName(QString::fromUtf8(texts::kListTitle));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setShowGrid(false);
  setWordWrap(false);
  setSortingEnabled(false);
  setCornerButtonEnabled(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The selection shows only while the list has the focus.
  QPalette p = palette();
  p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Inactive, QPalette::Base));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText,
             p.color(QPalette::Inactive, QPalette::Text));
  setPalette(p);
}

void ResultView::SetResultModel(ResultModel* model) {
  model_ = model;
  setModel(model);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int section) { emit HeaderClickRequested(section); });
}

void ResultView::SetUpColumns() {
  // The list's client width before any scroll bar shows.
  int w = width() - 2 * frameWidth();
  setColumnWidth(ResultModel::kWordColumn, WordColumnWidth(w));
  setColumnWidth(ResultModel::kFileColumn, FileColumnWidth(w));
}

std::vector<int> ResultView::SelectedRows() const {
  std::vector<int> rows;
  if (selectionModel() == nullptr) return rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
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
  QTableView::keyPressEvent(event);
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
    setFocus(Qt::MouseFocusReason);
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

void ResultView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) OpenFirstSelected();
}

void ResultView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  // A request from the keyboard carries no pointer position: no menu.
  if (event->reason() != QContextMenuEvent::Mouse) return;
  if (!indexAt(event->pos()).isValid()) return;
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("ZEKPOPUP"));
  QAction* open = menu.addAction(QString::fromUtf8(texts::kOpen));
  open->setObjectName(IdName(kOpenCommand));
  menu.setDefaultAction(open);
  bool chosen = false;
  connect(open, &QAction::triggered, &menu, [&chosen] { chosen = true; });
  menu.exec(event->globalPos());
  // Command 211 once the menu has closed.
  if (chosen) emit OpenSelectedRequested();
}

bool ResultView::event(QEvent* event) {
  // Requests from the header (above the rows) show nothing and go no
  // further: the main window's own menu is not the list's.
  if (event->type() == QEvent::ContextMenu) {
    event->accept();
    return true;
  }
  return QTableView::event(event);
}

}  // namespace zek::qt
