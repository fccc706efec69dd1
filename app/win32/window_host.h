// WindowHost: the SearchHost a worker's SearchRun talks to. Each call is one
// SendMessageA to the main window or one of its controls, so the UI thread
// carries it out while the worker waits, also while a dialog, message box or
// menu of the UI thread is open. (Why the path from the worker to the window
// is built as it is: core/search/search_host.h.)
//
// Threads: the SearchHost methods run on the worker thread; Close() on the
// UI thread. After Close() no call sends anything: a worker winds down while
// the window goes away. A send already under way when the window is
// destroyed returns once the UI thread looks at its queue again (see
// WaitForWorkerAnsweringSends).
#ifndef ZEK_APP_WIN32_WINDOW_HOST_H_
#define ZEK_APP_WIN32_WINDOW_HOST_H_

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string_view>

#include "core/search/search_host.h"

namespace zek::win32 {

// Private messages of the main window, sent by the worker.
enum : UINT {
  // lParam: a FoundRowMessage*, valid for the call. One row, whole.
  kAddResultMessage = WM_APP + 1,
  // "辞書が見つかりません", shown by the UI thread; returns once dismissed.
  kNoDictionaryMessage = WM_APP + 2,
  // The status line painted now.
  kRepaintMessage = WM_APP + 3,
};

struct FoundRowMessage {
  std::string_view headword;  // code page 932, whole
  std::uint32_t row = 0;
  std::uint32_t offset = 0;
};

class WindowHost final : public SearchHost {
 public:
  WindowHost(HWND main_window, HWND search_button, HWND status_line)
      : main_window_(main_window), search_button_(search_button), status_line_(status_line) {}

  void EnableInputs(int value) override;
  void SetSearchCaption(const char* caption) override;
  void ShowNoDictionaryMessage() override;
  void SetStatusText(std::string_view text) override;
  void Repaint() override;
  void AddResult(std::string_view headword, std::uint32_t row, std::uint32_t offset) override;
  void ShowIdleText() override;

  // UI thread: from now on nothing is sent.
  void Close() { open_.store(false); }

 private:
  LRESULT Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND main_window_;
  HWND search_button_;
  HWND status_line_;
  std::atomic<bool> open_{true};
};

}  // namespace zek::win32

#endif  // ZEK_APP_WIN32_WINDOW_HOST_H_
