/*
 * Shows a ResultStore to Qt views as a flat two-column table, decoding headwords from code page
 * 932 and paths from UTF-8. Rows enter through Append and leave through ResetForSearch, each
 * inside the model's begin and end calls. A header click only requests a sort; its completion
 * returns as a queued call to TakeFinishedSorts, which publishes the new order.
 */
#include "app/qt/result_model.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "app/qt/texts.h"
#include "frontend/found_by_text.h"
#include "platform/collation.h"
#include "platform/cp932.h"
#include "platform/thread_executor.h"

namespace zek::qt {
namespace {

QString FromUtf8(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString DecodeCp932(std::string_view s) { return FromUtf8(Cp932ToUtf8(s)); }

}  // namespace

ResultModel::ResultModel(QObject* parent) : QAbstractTableModel(parent) {
  // The queued call runs TakeFinishedSorts from the event loop of the model's thread, whichever
  // thread the callback runs on.
  store_.SortInBackground(
      NewResultCollator,
      [this] {
        QMetaObject::invokeMethod(this, &ResultModel::TakeFinishedSorts, Qt::QueuedConnection);
      },
      ResultSorter::DefaultThreads(ProcessExecutor().Processors()));
}

ResultModel::~ResultModel() = default;

int ResultModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(store_.size());
}

int ResultModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant ResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(store_.size())) return {};
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  if (index.column() != kWordColumn) return Path(index.row());
  return role == Qt::ToolTipRole ? WordToolTip(index.row()) : Headword(index.row());
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section == kWordColumn) return QString::fromUtf8(texts::kWordColumn);
  if (section == kFileColumn) return QString::fromUtf8(texts::kFileColumn);
  return {};
}

QString ResultModel::Headword(int row) const { return DecodeCp932(Row(row).headword); }

QString ResultModel::WordToolTip(int row) const {
  QString tip = Headword(row);
  if (job_ == nullptr) return tip;
  // The stored match is explained with the job's help, so without a job the tip is the headword
  // alone.
  const std::string why = FoundByText(*job_, store_.Found(static_cast<std::size_t>(row)));
  if (!why.empty()) tip += QLatin1Char('\n') + DecodeCp932(why);
  return tip;
}

QString ResultModel::Path(int row) const {
  std::uint32_t dic_row = Row(row).dic_row;
  return dic_row < paths_.size() ? paths_[dic_row] : QString();
}

QString ResultModel::ListText(int row, int column) const {
  std::string_view text = store_.ListText(static_cast<std::size_t>(row), column);
  return column == kWordColumn ? DecodeCp932(text) : FromUtf8(text);
}

void ResultModel::ResetForSearch(const SearchJob* job) {
  beginResetModel();
  // The job, rows and paths change within one reset, so views never pair old rows with the new
  // job.
  job_ = job;
  store_.ResetForSearch();
  paths_.clear();
  endResetModel();
}

void ResultModel::Append(std::vector<FoundRow>&& rows, const DicTable& table) {
  std::vector<std::vector<FoundRow>> batches;
  batches.push_back(std::move(rows));
  Append(std::move(batches), table);
}

void ResultModel::Append(std::vector<std::vector<FoundRow>>&& batches, const DicTable& table) {
  std::size_t count = 0;
  for (const std::vector<FoundRow>& rows : batches) count += rows.size();
  if (count == 0) return;
  int first = static_cast<int>(store_.size());
  // Qt wants the inclusive range before the rows exist: with 5 rows present and batches of 2 and
  // 3, it is 5 to 9. An empty insert would end before it starts, hence the early return.
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(count) - 1);
  store_.Append(std::move(batches), table);
  // Only paths not yet converted are added, and before endInsertRows, since views may ask for the
  // new rows' data at once.
  while (paths_.size() < store_.PathCount()) {
    paths_.push_back(FromUtf8(store_.PathOfDicRow(paths_.size())));
  }
  endInsertRows();
}

void ResultModel::HeaderClicked(int column) {
  if (column != kWordColumn && column != kFileColumn) return;
  store_.RequestSort(column);
}

void ResultModel::TakeFinishedSorts() {
  // A wake may come after a new search has dropped its sort.
  if (!store_.SortFinished()) return;
  // This must precede the store's reordering, so that views and selections can save their
  // positions as persistent indexes.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<std::uint32_t> new_place =
      store_.TakeFinishedSorts().value_or(std::vector<std::uint32_t>());
  QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& index : from) {
    // `new_place` maps old row to new row: with {1, 2, 0}, an index on row 2 moves to row 0,
    // keeping its column. An old row outside the map gets an invalid index.
    to.append(index.isValid() && static_cast<std::size_t>(index.row()) < new_place.size()
                  ? this->index(static_cast<int>(new_place[static_cast<std::size_t>(index.row())]),
                                index.column())
                  : QModelIndex());
  }
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace zek::qt
