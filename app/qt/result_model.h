// ResultModel: the rows of the result list, one per entry the
// current search found, with its headword, its file's path and its
// EntryLocator; and SortDir, the sort direction of each column.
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
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/qt/block_list.h"
#include "core/dictionary/dic_format.h"

namespace zek {
struct DicTable;
}

namespace zek::qt {

// One match as the worker reports it.
struct FoundRow {
  std::string headword;   // code page 932, whole
  std::uint32_t row = 0;  // DicTable row
  std::uint32_t offset = 0;
};

struct ResultRow {
  std::string_view headword;  // code page 932, whole: suffix included (in the model's text store)
  std::uint32_t dic_row = 0;  // DicTable row, for the path column
  EntryLocator locator = 0;
};

class ResultModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kWordColumn = 0, kFileColumn = 1 };

  explicit ResultModel(QObject* parent = nullptr);
  ~ResultModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The reset when a search starts: SortDir to 0 and 0, then every row out.
  void ResetForSearch();
  // Appends rows at the end, their paths taken from `table`; batches in
  // their order, in one step.
  void Append(std::vector<FoundRow>&& rows, const DicTable& table);
  void Append(std::vector<std::vector<FoundRow>>&& batches, const DicTable& table);

  // A header click on `column`: turns its SortDir and sorts the rows with
  // CompareResultRows, stably.
  void HeaderClicked(int column);

  // CompareResultRows for two rows: the first 63 bytes of the column's text
  // of each (cut at a character), in the collation's order, turned by the
  // column's SortDir (ascending only when it is 1).
  int CompareResultRows(int row_a, int row_b, int column) const;

  const ResultRow& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  std::int32_t SortDir(int column) const { return sort_dir_[static_cast<std::size_t>(column)]; }

  // The texts a row is compared and opened by: at most 63 bytes of the
  // headword (code page 932) or of the path (UTF-8), as Unicode.
  QString ListText(int row, int column) const;
  // The whole texts shown.
  QString Headword(int row) const;
  QString Path(int row) const;

 private:
  // Grows block by block, so a search of millions of rows never holds an old
  // and a new copy of every row at once.
  BlockList<ResultRow> rows_;
  // The headwords of all rows back to back in blocks that never move, so a
  // row costs its record and its bytes, not a heap block of its own.
  std::string_view StoreText(std::string_view text);
  std::vector<std::unique_ptr<char[]>> text_blocks_;
  std::size_t text_block_left_ = 0;
  char* text_block_next_ = nullptr;
  std::vector<std::string> path_bytes_;  // by DicTable row, as UTF-8 bytes
  std::vector<QString> paths_;
  std::array<std::int32_t, 2> sort_dir_{0, 0};
};

}  // namespace zek::qt

#endif  // ZEK_APP_QT_RESULT_MODEL_H_
