// WindowHost: the SearchHost a worker's SearchRun talks to. Each of the
// window's calls the run's events make (frontend/window_search_host.h) is a
// SendMessageA to the main window or one of its controls, so the UI thread
// carries it out while the worker waits, also while a dialog, message box or
// menu of the UI thread is open. (Why the path from the worker to the window
// is built as it is: core/search/search_host.h.)
//
// Found rows are the exception: AddResult queues the row in a FoundRowQueue,
// and the rows join the list in batches, on the main window's tick and
// before every call the queue's RowsFirst names.
//
// Progress steps are paced to FoundRowQueue::kRowTick
// (frontend/window_search_host.h): each is two sends, about a millisecond
// each under Wine, and a run makes about a hundred a file.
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
#include <cstdint>
#include <string_view>
#include <vector>

#include "frontend/found_row_queue.h"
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
  // The run's summary (lparam: the RunSummary), worded by the main window
  // with the forms its rows were found by, in the status line's second part.
  kRunSummaryMessage = WM_APP + 4,
  // A header click's sort has finished (ResultList::TakeFinishedSorts).
  // Posted from a sorter thread, which never waits for the window.
  kSortFinishedMessage = WM_APP + 5,
};

// The main window's timer that takes the queued rows during a search.
inline constexpr UINT_PTR kRowTimer = 1;

class WindowHost final : public WindowSearchHost {
 public:
  WindowHost(HWND main_window, HWND search_button, HWND status_line)
      : WindowSearchHost(FoundRowQueue::kRowTick),
        main_window_(main_window),
        search_button_(search_button),
        status_line_(status_line) {}

  void EnableInputs(int value) override;
  void SetSearchCaption(const char* caption) override;
  void ShowNoDictionaryMessage() override;
  void SetStatusText(const ProgressText& text) override;
  void Repaint() override;
  void AddResult(std::string_view headword, std::uint32_t row, std::uint32_t offset,
                 FoundBy found) override;
  void ShowIdleText() override;
  void ShowRunSummary(const RunSummary& summary) override;

  // UI thread: the rows found so far, in order, in batches.
  std::vector<std::vector<FoundRow>> TakeRows();
  // UI thread: from now on nothing is sent and no row is kept.
  void Close();

 private:
  // The queued rows into the list first (for RowsFirst::kYes), then the call.
  LRESULT Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
               RowsFirst rows = RowsFirst::kYes);
  LRESULT SendNow(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND main_window_;
  HWND search_button_;
  HWND status_line_;
  std::atomic<bool> open_{true};
  FoundRowQueue rows_;
};

}  // namespace zek::win32

#endif  // ZEK_APP_WIN32_WINDOW_HOST_H_
