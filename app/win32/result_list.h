// ResultList: the result list, control 106, as a virtual list view
// (LVS_OWNERDATA) over the front-end layer's ResultStore. The store keeps the
// rows (headword, path, EntryLocator), their order, SortDir and the stable
// sort; the control keeps only the row count and the selection, and asks
// for each text it shows (LVN_GETDISPINFO). So a row's 64-bit locator needs
// no room in the control's 32-bit item parameter, and a million rows cost
// the control nothing.
//
// A header click only asks for a sort: the store's sorter threads sort and
// post a message to the list's parent when they are done, and the parent
// hands it to TakeFinishedSorts (sorting a million rows on the UI thread
// froze the window for 2 s under Wine).
//
// UI thread only, but for the post, which a sorter thread makes.
#ifndef ZEK_APP_WIN32_RESULT_LIST_H_
#define ZEK_APP_WIN32_RESULT_LIST_H_

// The system headers need <windows.h> before them.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/result_store.h"

namespace zek {
struct SearchJob;
}

namespace zek::win32 {

class ResultList {
 public:
  ResultList();
  ~ResultList();
  ResultList(const ResultList&) = delete;
  ResultList& operator=(const ResultList&) = delete;

  // The control, and its two columns sized for its client width. A
  // finished sort posts `sorted_message` to the control's parent, which
  // hands it to TakeFinishedSorts.
  void Attach(HWND list, UINT sorted_message);
  // From now on no finished sort posts anything (the parent is going).
  void Detach();
  HWND hwnd() const { return list_; }
  // The columns for the control's client width now, against the template's
  // taken at Attach (ListColumnWidths): wider than the template, the word
  // column keeps its width, the file column takes the rest and shows the
  // end of a path it must cut ("…" and the end, PathCutStart).
  void FitColumns();

  // A search starts: SortDir to 0 and 0, then every row out.
  void ResetForSearch();
  // Found rows at the end, in order, each whole, their paths from `table`
  // (AddResult); the control learns the new count once.
  void AddRows(std::vector<std::vector<FoundRow>>&& batches, const DicTable& table);

  // LVN_GETDISPINFOA: the text of a row's column, cut at a character to the
  // control's buffer (and, in a wide list, a path to its column's start).
  void FillDisplayInfo(NMLVDISPINFOA& info) const;
  // LVN_GETINFOTIPA: a row found through one of `job`'s dictionary forms
  // says so (FoundByText) after what the tip holds already (the whole label,
  // when the list cut it), on a line of its own; other rows keep the tip as
  // it is. Cut at a character to the control's buffer.
  void FillInfoTip(NMLVGETINFOTIPA& tip, const SearchJob& job) const;
  // LVN_COLUMNCLICK: turns the column's SortDir and asks for the sort of
  // the rows listed now, off the UI thread; they keep their places until it
  // has finished. Clicks in a row sort in turn, each on the order the one
  // before left.
  void HeaderClicked(int column);
  // The sorted_message: the finished sorts into the list. The selected
  // rows and the focused row stay selected and focused where they went.
  void TakeFinishedSorts();
  // A header click's sort has not reached the list yet.
  bool SortPending() const { return store_.SortPending(); }

  // The selected rows from the top; the first of them, or -1.
  std::vector<int> SelectedRows() const;
  int FirstSelectedRow() const;

  // What opening a row takes: the column-0 text as read back (at most 63
  // bytes, zero-terminated) and the row's locator.
  std::string Title(int row) const;
  EntryLocator Locator(int row) const;

  const ResultStore& store() const { return store_; }

 private:
  // A path as the file column of a wide list shows it: whole, or "…" and
  // its end, to fit the column.
  std::string PathForColumn(std::string_view path) const;

  HWND list_ = nullptr;
  std::int32_t template_width_ = 0;  // the client width the template gives the control
  bool wide_ = false;                // wider than that now
  // Where a sorter thread posts, and what; null while none may be posted.
  std::atomic<HWND> sorted_window_{nullptr};
  UINT sorted_message_ = 0;
  // Declared last: its sorter threads read the two members above until it
  // is gone.
  ResultStore store_{NameEncoding::kCp932};
};

}  // namespace zek::win32

#endif  // ZEK_APP_WIN32_RESULT_LIST_H_
