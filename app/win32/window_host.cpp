#include "app/win32/window_host.h"

#include <commctrl.h>

#include <string>

#include "app/win32/resource_ids.h"
#include "app/win32/wide_text.h"
#include "core/search/messages.h"
#include "frontend/run_summary_text.h"

namespace zek::win32 {

LRESULT WindowHost::Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!open_.load()) return 0;
  return SendMessageA(window, message, wparam, lparam);
}

LRESULT WindowHost::SendAfterRows(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  bool any = false;
  {
    MutexLock lock(&mu_);
    any = queued_rows_ != 0;
  }
  if (any) Send(main_window_, kTakeRowsMessage, 0, 0);
  return Send(window, message, wparam, lparam);
}

void WindowHost::EnableInputs(int value) {
  SendAfterRows(main_window_, WM_COMMAND, IDM_ENABLE_INPUTS, value);
}

void WindowHost::SetSearchCaption(const char* caption) {
  SendAfterRows(search_button_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption));
}

void WindowHost::ShowNoDictionaryMessage() {
  SendAfterRows(main_window_, kNoDictionaryMessage, 0, 0);
}

void WindowHost::SetStatusText(const ProgressText& text) {
  Send(status_line_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void WindowHost::Repaint() { Send(main_window_, kRepaintMessage, 0, 0); }

void WindowHost::AddResult(std::string_view headword, std::uint32_t row, std::uint32_t offset) {
  bool must_wait = false;
  {
    MutexLock lock(&mu_);
    if (!open_.load()) return;
    if (queued_.empty() || queued_.back().size() == kBatchRows) {
      queued_.emplace_back();
      queued_.back().reserve(kBatchRows);
    }
    queued_.back().push_back({std::string(headword), row, offset});
    must_wait = ++queued_rows_ >= kMaxQueuedRows;
  }
  if (must_wait) Send(main_window_, kTakeRowsMessage, 0, 0);
}

void WindowHost::ShowIdleText() {
  SendAfterRows(status_line_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(kIdleTextCp932));
}

void WindowHost::ShowRunSummary(const RunSummary& summary) {
  // Its separators have no code page 932 form: the status line takes it as
  // UTF-16.
  const std::wstring text = WideFromUtf8(RunSummaryText(summary));
  SendAfterRows(main_window_, kRunSummaryMessage, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::vector<std::vector<FoundRow>> WindowHost::TakeRows() {
  std::vector<std::vector<FoundRow>> rows;
  MutexLock lock(&mu_);
  rows.swap(queued_);
  queued_rows_ = 0;
  return rows;
}

void WindowHost::Close() {
  open_.store(false);
  MutexLock lock(&mu_);
  queued_.clear();
  queued_rows_ = 0;
}

}  // namespace zek::win32
