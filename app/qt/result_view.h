// ResultView: control 106, the result list as the user works it: header
// clicks sort (the result list's rules), and the opening gestures:
// a double-click (also below the last row) and Enter open the first selected
// row counted from the top; the context menu "ZEKPOPUP" with its one item
// "開く(&O)" (command 211, shown bold as the default) opens every selected
// row. UI thread only.
#ifndef ZEK_APP_QT_RESULT_VIEW_H_
#define ZEK_APP_QT_RESULT_VIEW_H_

#include <QTableView>
#include <vector>

namespace zek::qt {

class ResultModel;

class ResultView final : public QTableView {
  Q_OBJECT

 public:
  explicit ResultView(QWidget* parent = nullptr);

  void SetResultModel(ResultModel* model);
  // The two columns, sized for the list's client width as it is now.
  void SetUpColumns();

  // Selected rows from the top of the list down.
  std::vector<int> SelectedRows() const;

 signals:
  // Double-click or Enter: open this one row.
  void OpenRowRequested(int row);
  // Command 211 from the context menu: open every selected row.
  void OpenSelectedRequested();
  // A click on the header of a column (the list's LVN_COLUMNCLICK).
  void HeaderClickRequested(int column);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void OpenFirstSelected();

  ResultModel* model_ = nullptr;
};

}  // namespace zek::qt

#endif  // ZEK_APP_QT_RESULT_VIEW_H_
