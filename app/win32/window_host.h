// WindowHost: the SearchHost a worker's SearchRun talks to. Each of the
// window's calls the run's events make (frontend/window_search_host.h) is a
// SendMessageA to the main window or one of its controls, so the UI thread
// carries it out while the worker waits, also while a dialog, message box or
// menu of the UI thread is open. (Why the path from the worker to the window
// is built as it is: core/search/search_host.h.)
//
// Found rows are the exception: AddResult queues the row whole, and the rows
// join the list in batches, on the main window's tick (kRowTick) and before
// every call but a progress step's (so the run's last rows are listed before
// its end sequence, and no message box shows over a list that lags behind).
// One sent message and one list update per row cost 48 ms a row under Wine
// (2,000 rows in 95 s), most of it the list's own work per update.
//
// Progress steps are paced to kRowTick (frontend/window_search_host.h): each
// is two sends, about a millisecond each under Wine, and a run makes about a
// hundred a file.
//
// Threads: the SearchHost methods run on the worker thread; TakeRows() and
// Close() on the UI thread. After Close() no call sends anything and no row
// is kept: a worker winds down while the window goes away. A send already
// under way when the window is destroyed returns once the UI thread looks at
// its queue again (see WaitForWorkerAnsweringSends).
#ifndef ZEK_APP_WIN32_WINDOW_HOST_H_
#define ZEK_APP_WIN32_WINDOW_HOST_H_

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/base/mutex.h"
#include "frontend/result_store.h"
#include "frontend/window_search_host.h"

namespace zek::win32 {

// Private messages of the main window, sent by the worker (but the last,
// which the result list's sorter posts).
enum : UINT {
  // The queued rows into the list now (WindowHost::TakeRows).
  kTakeRowsMessage = WM_APP + 1,
  // "辞書が見つかりません", shown by the UI thread; returns once dismissed.
  kNoDictionaryMessage = WM_APP + 2,
  // The status line painted now.
  kRepaintMessage = WM_APP + 3,
  // The run's summary (lparam: a terminated UTF-16 text) in the status
  // line's second part.
  kRunSummaryMessage = WM_APP + 4,
  // A header click's sort has finished (ResultList::TakeFinishedSorts).
  // Posted from a sorter thread, which never waits for the window.
  kSortFinishedMessage = WM_APP + 5,
};

// The main window's timer that takes the queued rows during a search.
inline constexpr UINT_PTR kRowTimer = 1;

class WindowHost final : public WindowSearchHost {
 public:
  // How often the window takes the queued rows during a search: well within
  // the 50 ms a found row may wait before it is shown.
  static constexpr std::chrono::milliseconds kRowTick{20};
  // Rows per batch, and rows queued before the worker waits for the window
  // to take them.
  static constexpr std::size_t kBatchRows = 4096;
  static constexpr std::size_t kMaxQueuedRows = 65536;

  WindowHost(HWND main_window, HWND search_button, HWND status_line)
      : WindowSearchHost(kRowTick),
        main_window_(main_window),
        search_button_(search_button),
        status_line_(status_line) {}

  void EnableInputs(int value) override;
  void SetSearchCaption(const char* caption) override;
  void ShowNoDictionaryMessage() override;
  void SetStatusText(const ProgressText& text) override;
  void Repaint() override;
  void AddResult(std::string_view headword, std::uint32_t row, std::uint32_t offset) override;
  void ShowIdleText() override;
  void ShowRunSummary(const RunSummary& summary) override;

  // UI thread: the rows found so far, in order, in batches.
  std::vector<std::vector<FoundRow>> TakeRows();
  // UI thread: from now on nothing is sent and no row is kept.
  void Close();

 private:
  LRESULT Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // The queued rows into the list first, then the call.
  LRESULT SendAfterRows(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND main_window_;
  HWND search_button_;
  HWND status_line_;
  std::atomic<bool> open_{true};
  Mutex mu_;
  std::vector<std::vector<FoundRow>> queued_ ZEK_GUARDED_BY(mu_);
  std::size_t queued_rows_ ZEK_GUARDED_BY(mu_) = 0;
};

}  // namespace zek::win32

#endif  // ZEK_APP_WIN32_WINDOW_HOST_H_
