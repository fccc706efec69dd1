/*
 * Carries a search run's window updates to the UI thread as sends that wait for their answer. Send
 * first has the main window take any queued rows, unless told not to, and SendNow drops the
 * message once Close has cleared the flag.
 */
#include "app/win32/window_host.h"

#include <commctrl.h>

#include <string>

#include "app/win32/resource_ids.h"
#include "core/search/messages.h"

namespace zek::win32 {

LRESULT WindowHost::SendNow(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!open_.load()) return 0;
  return SendMessageA(window, message, wparam, lparam);
}

LRESULT WindowHost::Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam, RowsFirst rows) {
  // This send returns only after the main window has handled it, so rows queued earlier are taken
  // before the call below.
  if (rows == RowsFirst::kYes && rows_.Any()) SendNow(main_window_, kTakeRowsMessage, 0, 0);
  return SendNow(window, message, wparam, lparam);
}

void WindowHost::EnableInputs(int value) {
  Send(main_window_, WM_COMMAND, IDM_ENABLE_INPUTS, value);
}

void WindowHost::SetSearchCaption(const char* caption) {
  Send(search_button_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption));
}

void WindowHost::ShowNoDictionaryMessage() { Send(main_window_, kNoDictionaryMessage, 0, 0); }

void WindowHost::SetStatusText(const ProgressText& text) {
  Send(status_line_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text.c_str()), RowsFirst::kNo);
}

void WindowHost::Repaint() { Send(main_window_, kRepaintMessage, 0, 0, RowsFirst::kNo); }

void WindowHost::AddResult(std::string_view headword, std::uint32_t row, std::uint32_t offset,
                           FoundBy found) {
  // When Add returns false, the row waits for the tick or the next rows-first call.
  if (rows_.Add(headword, row, offset, found)) SendNow(main_window_, kTakeRowsMessage, 0, 0);
}

void WindowHost::ShowIdleText() {
  Send(status_line_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(kIdleTextCp932));
}

// The caller's summary can go by address because the send waits.
void WindowHost::ShowRunSummary(const RunSummary& summary) {
  // The rows go first: the window names the forms they were found by.
  Send(main_window_, kRunSummaryMessage, 0, reinterpret_cast<LPARAM>(&summary));
}

std::vector<std::vector<FoundRow>> WindowHost::TakeRows() { return rows_.Take(); }

void WindowHost::Close() {
  // The flag goes first, so an AddResult that still gets true from the queue afterwards sends
  // nothing.
  open_.store(false);
  rows_.Close();
}

}  // namespace zek::win32
