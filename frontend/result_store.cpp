#include "frontend/result_store.h"

#include <algorithm>
#include <cstring>

#include "core/dictionary/dic_table.h"
#include "core/search/deinflect.h"
#include "frontend/result_rows.h"

namespace zek {
namespace {

// What a row cost before it said how it was found.
struct RowWithoutFoundBy {
  std::string_view headword;
  std::uint32_t dic_row;
  EntryLocator locator;
};
static_assert(sizeof(ResultRow) == sizeof(RowWithoutFoundBy));
static_assert(kMaxDictionaryForms <= 64, "FormsFound has a bit per form");

}  // namespace

void ResultStore::ResetForSearch() {
  // First: the sorter's threads may still read the texts freed below.
  if (sorter_) sorter_->Reset();
  feeding_ = false;
  fed_rows_ = 0;
  fed_paths_ = 0;
  sort_dir_ = {kUnsorted, kUnsorted};
  rows_.clear();
  view_.clear();
  view_.shrink_to_fit();
  text_blocks_.clear();
  text_block_left_ = 0;
  text_block_next_ = nullptr;
  path_bytes_.clear();
  forms_found_ = 0;
}

void ResultStore::Append(std::vector<std::vector<FoundRow>>&& batches, const DicTable& table) {
  // Rows already listed never move here (an exact reserve() per batch once
  // moved every listed row on each batch, quadratic over millions of rows).
  for (const std::vector<FoundRow>& rows : batches) {
    for (const FoundRow& r : rows) {
      while (r.row >= path_bytes_.size() && path_bytes_.size() < table.rows.size()) {
        path_bytes_.emplace_back(table.rows[path_bytes_.size()].path);
      }
      if (!view_.empty()) view_.push_back(static_cast<std::uint32_t>(rows_.size()));
      // A form index the row cannot hold is no form of the job's.
      const bool by_form = r.found.form >= 0 && r.found.form < 64;
      if (by_form) forms_found_ |= std::uint64_t{1} << r.found.form;
      rows_.push_back({StoreText(r.headword), r.row,
                       static_cast<std::int8_t>(by_form ? r.found.form : -1), r.found.place,
                       MakeEntryLocator(r.row, r.offset)});
    }
  }
  if (feeding_) FeedSorter();
}

void ResultStore::FeedSorter() {
  for (; fed_paths_ < path_bytes_.size(); ++fed_paths_) {
    const std::string& path = path_bytes_[fed_paths_];
    sorter_->AddPath(path_encoding_ == NameEncoding::kCp932 ? ListTextCp932(path)
                                                            : ListTextUtf8(path));
  }
  // The sorter reads the rows where they are, block by block (a copy of a
  // million rows here held up the window for 0.1 s at the first click).
  // Its numbers are their indexes in rows_.
  std::vector<ResultSorter::RowRun> runs;
  while (fed_rows_ < rows_.size()) {
    std::span<const ResultRow> run = rows_.RunFrom(fed_rows_);
    runs.push_back({run.data(), run.size()});
    fed_rows_ += run.size();
  }
  if (!runs.empty()) sorter_->AddRows(runs);
}

void ResultStore::SortInBackground(ResultSorter::CollatorFactory make_collator,
                                   std::function<void()> wake, int threads) {
  sorter_ = std::make_unique<ResultSorter>(std::move(make_collator), std::move(wake), threads);
}

void ResultStore::RequestSort(int column) {
  auto& dir = sort_dir_[static_cast<std::size_t>(column)];
  dir = NextSortDir(dir);
  if (!feeding_) {
    feeding_ = true;
    FeedSorter();
  }
  sorter_->RequestSort(column, dir == kAscending);
}

std::optional<std::vector<std::uint32_t>> ResultStore::TakeFinishedSorts() {
  std::optional<std::vector<std::uint32_t>> moved;
  while (std::optional<SortResult> sorted = sorter_->TakeFinished()) {
    // The sorter's places are arrival numbers, which are the indexes in
    // rows_: its order becomes the view as it is, rows added since after it.
    std::vector<std::uint32_t> new_place = std::move(sorted->new_place);
    const std::size_t covered = sorted->rows.size();
    view_ = std::move(sorted->rows);
    view_.reserve(rows_.size());
    for (std::size_t i = covered; i < rows_.size(); ++i) {
      view_.push_back(static_cast<std::uint32_t>(i));
    }
    new_place.reserve(rows_.size());
    for (std::size_t i = new_place.size(); i < rows_.size(); ++i) {
      new_place.push_back(static_cast<std::uint32_t>(i));
    }
    if (moved) {
      for (std::uint32_t& place : *moved) place = new_place[place];
    } else {
      moved = std::move(new_place);
    }
  }
  return moved;
}

std::string_view ResultStore::StoreText(std::string_view text) {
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

std::string_view ResultStore::Path(std::size_t row) const {
  std::uint32_t dic_row = Row(row).dic_row;
  return dic_row < path_bytes_.size() ? std::string_view(path_bytes_[dic_row]) : std::string_view();
}

std::string_view ResultStore::ListText(std::size_t row, int column) const {
  if (column == kWordColumn) return ListTextCp932(Row(row).headword);
  std::string_view path = Path(row);
  return path_encoding_ == NameEncoding::kCp932 ? ListTextCp932(path) : ListTextUtf8(path);
}

}  // namespace zek
