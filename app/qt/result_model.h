// ResultModel: the result list's rows (a ResultStore) as a Qt item model,
// with the texts shown as Unicode.
//
// UI thread only. Rows arrive from the search bridge in batches, each row
// whole (headword, path and locator in one step); a row goes to the end,
// also after a sort.
#ifndef ZEK_APP_QT_RESULT_MODEL_H_
#define ZEK_APP_QT_RESULT_MODEL_H_

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/result_store.h"

namespace zek {
struct SearchJob;
}

namespace zek::qt {

using zek::FoundRow;
using zek::ResultRow;

class ResultModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kWordColumn = ResultStore::kWordColumn, kFileColumn = ResultStore::kFileColumn };

  explicit ResultModel(QObject* parent = nullptr);
  ~ResultModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The reset when a search starts: SortDir to 0 and 0, then every row out.
  // `job`, when given, is the run's from now on (it outlives the rows): a
  // row found through one of its forms says so in its tooltip.
  void ResetForSearch(const SearchJob* job = nullptr);
  // Appends rows at the end, their paths taken from `table`; batches in
  // their order, in one step.
  void Append(std::vector<FoundRow>&& rows, const DicTable& table);
  void Append(std::vector<std::vector<FoundRow>>&& batches, const DicTable& table);

  // A header click on `column`: turns its SortDir and has the rows present
  // now sorted, stably, off the UI thread, in the collation's order of the
  // first 63 bytes of the column's text of each (cut at a character); the
  // list shows the sorted rows once the sort has finished.
  void HeaderClicked(int column);
  // A header click's sort has not reached the list yet.
  bool SortPending() const { return store_.SortPending(); }

  const ResultRow& Row(int row) const { return store_.Row(static_cast<std::size_t>(row)); }
  const ResultStore& store() const { return store_; }
  std::int32_t SortDir(int column) const { return store_.SortDir(column); }

  // The texts a row is compared and opened by: at most 63 bytes of the
  // headword (code page 932) or of the path (UTF-8), as Unicode.
  QString ListText(int row, int column) const;
  // The whole texts shown.
  QString Headword(int row) const;
  QString Path(int row) const;
  // The word column's tooltip: the headword, and on a line of its own how
  // the row was found when it was through a dictionary form (FoundByText).
  QString WordToolTip(int row) const;

 private:
  // The tests compare the rows as the store holds them.
  friend class ResultModelStore;

  // The finished sorts into the list (the sorter wakes the model for it).
  void TakeFinishedSorts();

  ResultStore store_{NameEncoding::kUtf8};
  const SearchJob* job_ = nullptr;
  std::vector<QString> paths_;  // by DicTable row, as shown
};

}  // namespace zek::qt

#endif  // ZEK_APP_QT_RESULT_MODEL_H_
