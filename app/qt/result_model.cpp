#include "app/qt/result_model.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "app/qt/result_collation.h"
#include "app/qt/texts.h"
#include "core/dictionary/dic_table.h"
#include "frontend/result_rows.h"
#include "platform/cp932.h"

namespace zek::qt {
namespace {

QString FromUtf8(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString DecodeCp932(std::string_view s) { return FromUtf8(Cp932ToUtf8(s)); }

}  // namespace

ResultModel::ResultModel(QObject* parent) : QAbstractTableModel(parent) {}

ResultModel::~ResultModel() = default;

int ResultModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ResultModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant ResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  return index.column() == kWordColumn ? Headword(index.row()) : Path(index.row());
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section == kWordColumn) return QString::fromUtf8(texts::kWordColumn);
  if (section == kFileColumn) return QString::fromUtf8(texts::kFileColumn);
  return {};
}

QString ResultModel::Headword(int row) const { return DecodeCp932(Row(row).headword); }

QString ResultModel::Path(int row) const {
  std::uint32_t dic_row = Row(row).dic_row;
  return dic_row < paths_.size() ? paths_[dic_row] : QString();
}

QString ResultModel::ListText(int row, int column) const {
  if (column == kWordColumn) return DecodeCp932(ListTextCp932(Row(row).headword));
  std::uint32_t dic_row = Row(row).dic_row;
  if (dic_row >= path_bytes_.size()) return {};
  return FromUtf8(ListTextUtf8(path_bytes_[dic_row]));
}

void ResultModel::ResetForSearch() {
  sort_dir_ = {kUnsorted, kUnsorted};
  beginResetModel();
  rows_.clear();
  text_blocks_.clear();
  text_block_left_ = 0;
  text_block_next_ = nullptr;
  path_bytes_.clear();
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
  for (const std::vector<FoundRow>& rows : batches) {
    count += rows.size();
    for (const FoundRow& r : rows) {
      // Paths of the table as it is now: rows arrive only after the search's
      // rebuild is complete, and the list was emptied before it began.
      while (r.row >= path_bytes_.size() && path_bytes_.size() < table.rows.size()) {
        std::string_view path(table.rows[path_bytes_.size()].path);
        path_bytes_.emplace_back(path);
        paths_.push_back(FromUtf8(path));
      }
    }
  }
  if (count == 0) return;
  int first = static_cast<int>(rows_.size());
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(count) - 1);
  // Rows already listed never move here (an exact reserve() per batch once
  // moved every listed row on each batch, quadratic over millions of rows).
  for (const std::vector<FoundRow>& rows : batches) {
    for (const FoundRow& r : rows) {
      rows_.push_back({StoreText(r.headword), r.row, MakeEntryLocator(r.row, r.offset)});
    }
  }
  endInsertRows();
}

std::string_view ResultModel::StoreText(std::string_view text) {
  constexpr std::size_t kBlockBytes = std::size_t{1} << 20;  // a headword is at most 1023 bytes
  if (text.size() > text_block_left_) {
    const std::size_t size = text.size() > kBlockBytes ? text.size() : kBlockBytes;
    text_blocks_.push_back(std::make_unique<char[]>(size));
    text_block_next_ = text_blocks_.back().get();
    text_block_left_ = size;
  }
  char* stored = text_block_next_;
  std::memcpy(stored, text.data(), text.size());
  text_block_next_ += text.size();
  text_block_left_ -= text.size();
  return std::string_view(stored, text.size());
}

int ResultModel::CompareResultRows(int row_a, int row_b, int column) const {
  static const ResultCollator collator;
  int c = collator.Compare(ListText(row_a, column), ListText(row_b, column));
  return OrderForSortDir(c, SortDir(column));
}

void ResultModel::HeaderClicked(int column) {
  if (column != kWordColumn && column != kFileColumn) return;
  auto& dir = sort_dir_[static_cast<std::size_t>(column)];
  dir = NextSortDir(dir);
  const bool ascending = dir == kAscending;

  // Sort keys once per row, so a million rows sort in one pass of memcmp.
  const ResultCollator collator;
  std::vector<std::string> keys(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    keys[i] = collator.SortKey(ListText(static_cast<int>(i), column));
  }
  std::vector<int> order(rows_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const std::string& ka = keys[static_cast<std::size_t>(a)];
    const std::string& kb = keys[static_cast<std::size_t>(b)];
    return ascending ? ka < kb : kb < ka;
  });

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  BlockList<ResultRow> sorted;
  std::vector<int> new_place(rows_.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    new_place[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    sorted.push_back(rows_[static_cast<std::size_t>(order[i])]);
  }
  rows_ = std::move(sorted);
  QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& index : from) {
    to.append(index.isValid()
                  ? this->index(new_place[static_cast<std::size_t>(index.row())], index.column())
                  : QModelIndex());
  }
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace zek::qt
