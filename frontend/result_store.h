// ResultStore: the rows of the result list, one per entry the current search
// found, with its headword, its file's DicTable row and its EntryLocator; and
// SortDir, the sort direction of each column. A window program's list
// control shows them; the store holds them, sorts them and gives back the
// texts a row is compared and opened by.
//
// Used by every window program (the Qt list model, the Win32 list view).
// Not thread-safe: the UI thread owns it. Rows arrive in batches, each row
// whole; a new row goes to the end, also after a sort.
//
// Sorting: with SortInBackground a ResultSorter numbers the rows' texts and
// makes their keys (of the rows so far at the first sort request of a
// search, then as rows arrive) and sorts on its own threads (RequestSort,
// then TakeFinishedSorts when it wakes the window); a sort at once on the
// calling thread took a second and more for a million rows. It reads the
// rows where they are, so they never move.
#ifndef ZEK_FRONTEND_RESULT_STORE_H_
#define ZEK_FRONTEND_RESULT_STORE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dictionary/dic_format.h"
#include "core/search/search_host.h"
#include "core/text/collator.h"
#include "frontend/block_list.h"
#include "frontend/result_sorter.h"

namespace zek {

struct DicTable;

// One match as the worker reports it.
struct FoundRow {
  FoundRow() = default;
  FoundRow(std::string headword_, std::uint32_t row_, std::uint32_t offset_, FoundBy found_ = {})
      : headword(std::move(headword_)), row(row_), offset(offset_), found(found_) {}

  std::string headword;   // code page 932, whole
  std::uint32_t row = 0;  // DicTable row
  std::uint32_t offset = 0;
  FoundBy found;
};

struct ResultRow {
  std::string_view headword;  // code page 932, whole, suffix included (in the store's text blocks)
  std::uint32_t dic_row = 0;  // DicTable row, for the path column
  // How the run found it (FoundBy, narrowed: a job has at most
  // kMaxDictionaryForms forms). They sit in what the locator's alignment
  // would leave empty, so a row costs no more than without them.
  std::int8_t form = -1;
  MatchPlace place = MatchPlace::kHead;
  EntryLocator locator = 0;
};

// How the operating system spells paths: UTF-8 on Linux, code page 932 on
// Windows. It decides where a path's list text may be cut.
enum class NameEncoding { kUtf8, kCp932 };

class ResultStore {
 public:
  enum Column { kWordColumn = 0, kFileColumn = 1 };

  explicit ResultStore(NameEncoding path_encoding) : path_encoding_(path_encoding) {}
  ResultStore(const ResultStore&) = delete;
  ResultStore& operator=(const ResultStore&) = delete;

  std::size_t size() const { return rows_.size(); }
  // The row shown at place `row` (0 at the top).
  const ResultRow& Row(std::size_t row) const { return rows_[view_.empty() ? row : view_[row]]; }
  std::int32_t SortDir(int column) const { return sort_dir_[static_cast<std::size_t>(column)]; }

  // The reset when a search starts: SortDir to 0 and 0, then every row out.
  void ResetForSearch();
  // Appends the batches' rows at the end, in order, their paths taken from
  // `table` as it is now (rows arrive only after the search's rebuild is
  // complete, and the list was emptied before it began).
  void Append(std::vector<std::vector<FoundRow>>&& batches, const DicTable& table);

  // Paths known so far, by DicTable row (the OS's encoding, whole).
  std::size_t PathCount() const { return path_bytes_.size(); }
  std::string_view PathOfDicRow(std::size_t dic_row) const { return path_bytes_[dic_row]; }
  // A row's path, empty when its DicTable row is unknown.
  std::string_view Path(std::size_t row) const;
  // How the row shown at place `row` was found.
  FoundBy Found(std::size_t row) const {
    const ResultRow& r = Row(row);
    return {r.form, r.place};
  }
  // Bit i set: a row of this search was found through the job's form i.
  std::uint64_t FormsFound() const { return forms_found_; }

  // The text a row is compared and opened by: at most kListTextBytes of the
  // headword (code page 932) or of the path, cut at a character.
  std::string_view ListText(std::size_t row, int column) const;

  // Sorting off the UI thread from now on, on `threads` threads
  // (ResultSorter::DefaultThreads); `wake` runs on one of them when a sort
  // has finished. REQUIRES: no rows yet.
  void SortInBackground(ResultSorter::CollatorFactory make_collator, std::function<void()> wake,
                        int threads);
  // A header click with sorting in the background: turns the column's
  // SortDir now and asks for the sort of the rows present now.
  // REQUIRES: SortInBackground.
  void RequestSort(int column);
  // A sort asked for has not been applied yet.
  bool SortPending() const { return sorter_ != nullptr && sorter_->Pending(); }
  // A sort has finished and waits for TakeFinishedSorts.
  bool SortFinished() const { return sorter_ != nullptr && sorter_->Finished(); }
  // Applies every finished sort, in the order they were asked for; returns
  // for each old place the new one, or nothing when none had finished.
  std::optional<std::vector<std::uint32_t>> TakeFinishedSorts();

 private:
  // The sort at once on the calling thread, which the sorter's order is
  // checked against, turns SortDir and puts the rows in its order here.
  friend class ResultStoreSortAtOnce;

  // The headwords of all rows back to back in blocks that never move, so a
  // row costs its record and its bytes, not a heap block of its own.
  std::string_view StoreText(std::string_view text);

  NameEncoding path_encoding_;
  // Grows block by block, so a search of millions of rows never holds an old
  // and a new copy of every row at once. Rows stay in the order they came;
  // a sort changes only which row each place shows.
  BlockList<ResultRow> rows_;
  // view_[place] = the index in rows_ of the row shown there; empty while
  // no sort has been applied (every row at its place of arrival).
  std::vector<std::uint32_t> view_;
  std::vector<std::unique_ptr<char[]>> text_blocks_;
  std::size_t text_block_left_ = 0;
  char* text_block_next_ = nullptr;
  std::vector<std::string> path_bytes_;  // by DicTable row
  std::array<std::int32_t, 2> sort_dir_{0, 0};
  std::uint64_t forms_found_ = 0;
  // Declared last: its threads read the text blocks above until it is gone.
  std::unique_ptr<ResultSorter> sorter_;
  // The sorter gets a search's rows from its first sort request on: its
  // numbers, texts and keys cost memory in proportion to the rows, which a
  // list that is never sorted should not pay (keys made as rows arrived took
  // 3.4 million rows past the load check's budget). Rows and paths handed to
  // it so far.
  void FeedSorter();
  bool feeding_ = false;
  std::size_t fed_rows_ = 0;
  std::size_t fed_paths_ = 0;
};

}  // namespace zek

#endif  // ZEK_FRONTEND_RESULT_STORE_H_
