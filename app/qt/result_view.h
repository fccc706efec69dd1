// ResultView: control 106, the result list as the user works it: header
// clicks sort (the result list's rules), and the opening gestures:
// a double-click (also below the last row) and Enter open the first selected
// row counted from the top; the context menu "ZEKPOPUP" with its item
// "開く(&O)" (command 211, shown bold as the default) opens every selected
// row. Its item "コピー(&C)" (212) and Ctrl+C copy the selected rows'
// headwords, Ctrl+Shift+C their whole entries. UI thread only.
//
// Rows all have one height, so the view keeps nothing per row: a table
// view's row header would hold a record for every one of millions of rows
// (and the list shows no row header). The column header is its own.
#ifndef ZEK_APP_QT_RESULT_VIEW_H_
#define ZEK_APP_QT_RESULT_VIEW_H_

#include <QAbstractItemView>
#include <vector>

class QHeaderView;

namespace zek::qt {

class ResultModel;

class ResultView final : public QAbstractItemView {
  Q_OBJECT

 public:
  explicit ResultView(QWidget* parent = nullptr);

  void SetResultModel(ResultModel* model);
  // The two columns, sized for the list's client width as it is now.
  void SetUpColumns();
  // The list's client width before any scroll bar shows.
  int ClientWidth() const;
  // The columns for the list's width now, the template's list being
  // `template_width` wide (ListColumnWidths): wider than that, the word
  // column keeps its width and the file column takes the rest. Paths are
  // cut at their start ("…" and their end) where they do not fit while
  // `window_wider`, the window being wider than the template's (enlarged,
  // or for a preview), and at their end as in the template's window else.
  void FitColumns(int template_width, bool window_wider);
  bool CutsPathsAtStart() const;

  // Selected rows from the top of the list down.
  std::vector<int> SelectedRows() const;

  QHeaderView* horizontalHeader() const { return header_; }
  int columnWidth(int column) const;
  void setColumnWidth(int column, int width);
  int RowHeight() const { return row_height_; }

  void setModel(QAbstractItemModel* model) override;
  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;

 signals:
  // Double-click or Enter: open this one row.
  void OpenRowRequested(int row);
  // Command 211 from the context menu: open every selected row.
  void OpenSelectedRequested();
  // Command 212 or Ctrl+C (the headwords), Ctrl+Shift+C (whole entries):
  // copy the selected rows.
  void CopyRequested(bool whole_entries);
  // A click on the header of a column (the list's LVN_COLUMNCLICK).
  void HeaderClickRequested(int column);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void updateGeometries() override;
  void rowsInserted(const QModelIndex& parent, int start, int end) override;

  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex& index) const override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;

 private:
  void OpenFirstSelected();
  int RowCount() const;
  // Rows that fit the viewport whole (at least 1).
  int RowsPerPage() const;
  int RowAtY(int y) const;  // may be past the last row or negative

  class CellDelegate;
  QHeaderView* header_ = nullptr;
  CellDelegate* cells_ = nullptr;
  int row_height_ = 1;
  int fitted_width_ = -1;  // the client width the columns were last fitted to
  bool in_geometry_update_ = false;
};

}  // namespace zek::qt

#endif  // ZEK_APP_QT_RESULT_VIEW_H_
