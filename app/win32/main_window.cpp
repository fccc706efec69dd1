#include "app/win32/main_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include "app/win32/font_factory.h"
#include "app/win32/program.h"
#include "app/win32/resource_ids.h"
#include "app/win32/settings_dialog.h"
#include "app/win32/texts.h"
#include "app/win32/viewer_window.h"
#include "app/win32/window_host.h"
#include "core/search/messages.h"
#include "core/text/sjis.h"

namespace zek::win32 {
namespace {

constexpr int kClassNameChars = 50;
constexpr UINT_PTR kListSubclass = 1;

// Enter in the result list is the list's own (it opens the first selected
// row), not the dialog's: the default button's Search would empty the list
// the user is working in.
LRESULT CALLBACK ListKeys(HWND list, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                          DWORD_PTR) {
  if (message == WM_GETDLGCODE && lparam != 0) {
    const MSG* msg = reinterpret_cast<const MSG*>(lparam);
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
      return DefSubclassProc(list, message, wparam, lparam) | DLGC_WANTMESSAGE;
    }
  }
  return DefSubclassProc(list, message, wparam, lparam);
}

BOOL CALLBACK SweepStep(HWND window, LPARAM action) {
  // Only this program's viewers: another running copy keeps its own.
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return TRUE;
  char class_name[kClassNameChars] = "";
  GetClassNameA(window, class_name, kClassNameChars);
  if (lstrcmpA(class_name, texts::kViewerClass) == 0) {
    if (static_cast<MainWindow::SweepAction>(action) == MainWindow::SweepAction::kClose) {
      DestroyWindow(window);
    } else {
      ShowWindow(window, SW_MINIMIZE);
    }
  }
  return TRUE;
}

}  // namespace

MainWindow::MainWindow(ProgramState& state) : state_(state) {}

MainWindow::~MainWindow() {
  // No call of a worker still running may reach a window from now on.
  if (host_) host_->Close();
}

void MainWindow::Run() {
  DialogBoxParamA(state_.instance, texts::kMainTemplate, nullptr, &MainWindow::DialogProc,
                  reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK MainWindow::DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<MainWindow*>(lparam);
    SetWindowLongPtrA(window, DWLP_USER, lparam);
    self->Open(window);
    // The focus goes to the first control with a tab stop: the term box.
    return TRUE;
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrA(window, DWLP_USER));
  return self != nullptr ? self->Handle(message, wparam, lparam) : FALSE;
}

void MainWindow::Open(HWND window) {
  window_ = window;
  CheckDlgButton(window_, IDC_TXT_CHECK, state_.settings.Txt == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window_, IDC_LNK_CHECK, state_.settings.Lnk == 1 ? BST_CHECKED : BST_UNCHECKED);
  term_box_ = GetDlgItem(window_, IDC_TERM_BOX);
  search_button_ = GetDlgItem(window_, IDC_SEARCH_BUTTON);
  HWND list = GetDlgItem(window_, IDC_RESULT_LIST);
  SetWindowSubclass(list, &ListKeys, kListSubclass, 0);

  HMENU menu = GetSystemMenu(window_, FALSE);
  AppendMenuA(menu, MF_STRING, IDM_CLOSE_ALL, texts::kCloseAll);
  AppendMenuA(menu, MF_STRING, IDM_MINIMIZE_ALL, texts::kMinimizeAll);
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, IDM_ABOUT, texts::kAbout);

  list_.Attach(list);

  InitCommonControls();
  status_line_ = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | CCS_BOTTOM, kIdleTextCp932, window_,
                                     IDC_STATUS_LINE);
  status_font_ = MakeFont(status_line_, nullptr, 9, FW_NORMAL);
  SendMessageA(status_line_, WM_SETFONT, reinterpret_cast<WPARAM>(status_font_), TRUE);
}

INT_PTR MainWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      // By the identifier alone; every command counts as handled.
      switch (LOWORD(wparam)) {
        case IDC_SEARCH_BUTTON:
          SearchCommand();
          break;
        case IDC_CONFIG_BUTTON:
          ConfigCommand();
          break;
        case IDM_ENABLE_INPUTS:
          EnableInputs(static_cast<int>(lparam));
          break;
        case IDM_OPEN:
          OpenSelectedRows();
          break;
        default:  // 2 (Escape) among them: nothing
          break;
      }
      return TRUE;
    case WM_SYSCOMMAND:
      switch (wparam) {
        case IDM_ABOUT:
          AboutCommand();
          return TRUE;
        case IDM_CLOSE_ALL:
          SweepViewers(SweepAction::kClose);
          return TRUE;
        case IDM_MINIMIZE_ALL:
          SweepViewers(SweepAction::kMinimize);
          return TRUE;
        case SC_CLOSE:
          Close();
          return TRUE;
        default:
          return FALSE;
      }
    case WM_NOTIFY:
      return Notify(*reinterpret_cast<const NMHDR*>(lparam));
    case WM_CONTEXTMENU:
      return ContextMenu(reinterpret_cast<HWND>(wparam), lparam);
    case kTakeRowsMessage:
      TakeRows();
      return TRUE;
    case WM_TIMER:
      if (wparam != kRowTimer) return FALSE;
      TakeRows();
      if (!state_.session.WorkerExists()) KillTimer(window_, kRowTimer);
      return TRUE;
    case kNoDictionaryMessage:
      MessageBoxA(window_, kNoDictionaryCp932, kMessageCaption, MB_OK);
      return TRUE;
    case kRepaintMessage:
      UpdateWindow(status_line_);
      return TRUE;
    default:
      return FALSE;
  }
}

void MainWindow::SearchCommand() {
  SearchOutcome outcome = state_.session.RequestSearch(
      [this] {
        char term[kTermCapacity] = "";
        GetDlgItemTextA(window_, IDC_TERM_BOX, term, kTermCapacity);
        state_.settings.Txt = IsDlgButtonChecked(window_, IDC_TXT_CHECK) == BST_CHECKED ? 1 : 0;
        state_.settings.Lnk = IsDlgButtonChecked(window_, IDC_LNK_CHECK) == BST_CHECKED ? 1 : 0;
        return SearchInputs{std::string(term, static_cast<std::size_t>(lstrlenA(term))),
                            state_.settings};
      },
      [this] {
        list_.ResetForSearch();
        if (host_) host_->Close();
        host_ = std::make_shared<WindowHost>(window_, search_button_, status_line_);
        return host_;
      });
  if (outcome == SearchOutcome::kEmptyTerm) {
    MessageBoxA(window_, kEmptyTermCp932, kMessageCaption, MB_OK);
  } else if (outcome == SearchOutcome::kStarted) {
    SetTimer(window_, kRowTimer, static_cast<UINT>(WindowHost::kRowTick.count()), nullptr);
  }
}

void MainWindow::TakeRows() {
  if (host_) list_.AddRows(host_->TakeRows(), state_.table);
}

void MainWindow::EnableInputs(int value) {
  const BOOL enable = value != 0;
  EnableWindow(term_box_, enable);
  EnableWindow(GetDlgItem(window_, IDC_TXT_CHECK), enable);
  EnableWindow(GetDlgItem(window_, IDC_LNK_CHECK), enable);
  EnableWindow(GetDlgItem(window_, IDC_CONFIG_BUTTON), enable);
  SetFocus(enable ? term_box_ : search_button_);
}

void MainWindow::ConfigCommand() { RunSettingsDialog(state_.instance, window_, state_.settings); }

void MainWindow::AboutCommand() {
  MessageBoxA(window_, texts::kAboutText, texts::kAboutCaption, MB_OK | MB_ICONINFORMATION);
}

void MainWindow::SweepViewers(SweepAction action) {
  EnumWindows(&SweepStep, static_cast<LPARAM>(action));
}

void MainWindow::Close() {
  // The exit save stores the boxes as they stand now.
  state_.settings.Txt = IsDlgButtonChecked(window_, IDC_TXT_CHECK) == BST_CHECKED ? 1 : 0;
  state_.settings.Lnk = IsDlgButtonChecked(window_, IDC_LNK_CHECK) == BST_CHECKED ? 1 : 0;
  SendMessageA(status_line_, WM_SETFONT, 0, TRUE);
  if (status_font_ != nullptr) DeleteObject(status_font_);
  status_font_ = nullptr;
  // A running search is not waited for here; from now on none of its calls
  // reaches a window (the program entry decides how long the exit waits).
  state_.session.RequestStop();
  if (host_) host_->Close();
  KillTimer(window_, kRowTimer);
  EndDialog(window_, 0);
}

INT_PTR MainWindow::Notify(const NMHDR& header) {
  // Only the result list's own notifications are acted on; every one is
  // answered with 0, the list's default.
  if (header.hwndFrom != list_.hwnd() || header.idFrom != IDC_RESULT_LIST) return FALSE;
  switch (header.code) {
    case LVN_GETDISPINFOA:
      list_.FillDisplayInfo(*reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(&header)));
      break;
    case LVN_COLUMNCLICK:
      TakeRows();  // a sort orders every row found so far
      list_.HeaderClicked(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
      break;
    case NM_DBLCLK:
    case NM_RETURN:
      OpenRow(list_.FirstSelectedRow());
      break;
    default:
      return FALSE;
  }
  SetWindowLongPtrA(window_, DWLP_MSGRESULT, 0);
  return TRUE;
}

INT_PTR MainWindow::ContextMenu(HWND from, LPARAM point) {
  if (from != list_.hwnd()) return FALSE;
  const POINT screen{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  POINT client = screen;
  ScreenToClient(list_.hwnd(), &client);
  // Above the rows (the header): the platform's own handling.
  if (client.y < 0) return FALSE;
  LVHITTESTINFO hit{};
  hit.pt = client;
  if (SendMessageA(list_.hwnd(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) < 0) {
    return TRUE;
  }
  if (HMENU menu = LoadMenuA(state_.instance, texts::kPopupMenu)) {
    HMENU popup = GetSubMenu(menu, 0);
    SetMenuDefaultItem(popup, IDM_OPEN, FALSE);
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, screen.x, screen.y, 0, window_, nullptr);
    DestroyMenu(menu);
  }
  return TRUE;
}

void MainWindow::OpenRow(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= list_.store().size()) return;
  OpenViewer(state_, window_, list_.Title(row).c_str(), list_.Locator(row));
}

void MainWindow::OpenSelectedRows() {
  for (int row : list_.SelectedRows()) OpenRow(row);
}

}  // namespace zek::win32
