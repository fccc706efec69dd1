#include "app/win32/window_host.h"

#include <commctrl.h>

#include <string>

#include "app/win32/resource_ids.h"
#include "core/search/messages.h"

namespace zek::win32 {

LRESULT WindowHost::Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!open_.load()) return 0;
  return SendMessageA(window, message, wparam, lparam);
}

void WindowHost::EnableInputs(int value) {
  Send(main_window_, WM_COMMAND, IDM_ENABLE_INPUTS, value);
}

void WindowHost::SetSearchCaption(const char* caption) {
  Send(search_button_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption));
}

void WindowHost::ShowNoDictionaryMessage() { Send(main_window_, kNoDictionaryMessage, 0, 0); }

void WindowHost::SetStatusText(std::string_view text) {
  // The control takes a terminated text; the view is not.
  std::string terminated(text);
  Send(status_line_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(terminated.c_str()));
}

void WindowHost::Repaint() { Send(main_window_, kRepaintMessage, 0, 0); }

void WindowHost::AddResult(std::string_view headword, std::uint32_t row, std::uint32_t offset) {
  FoundRowMessage found{headword, row, offset};
  Send(main_window_, kAddResultMessage, 0, reinterpret_cast<LPARAM>(&found));
}

void WindowHost::ShowIdleText() {
  Send(status_line_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(kIdleTextCp932));
}

}  // namespace zek::win32
