#include "app/win32/main_window.h"

#include <commctrl.h>
#include <richedit.h>
#include <windowsx.h>

#include <algorithm>
#include <chrono>

#include "app/win32/clipboard.h"
#include "app/win32/font_factory.h"
#include "app/win32/outside_term.h"
#include "app/win32/program.h"
#include "app/win32/resource_ids.h"
#include "app/win32/settings_dialog.h"
#include "app/win32/texts.h"
#include "app/win32/viewer_window.h"
#include "app/win32/wide_text.h"
#include "app/win32/window_host.h"
#include "core/search/messages.h"
#include "core/search/search_run.h"
#include "core/text/sjis.h"
#include "frontend/entry_text.h"
#include "frontend/found_by_text.h"
#include "frontend/run_summary_text.h"
#include "frontend/ui_arithmetic.h"
#include "platform/cp932.h"
#include "platform/term_history_file.h"

namespace zek::win32 {
namespace {

constexpr int kClassNameChars = 50;
constexpr UINT_PTR kListSubclass = 1;
constexpr UINT_PTR kTermBoxSubclass = 3;
constexpr UINT_PTR kSearchButtonSubclass = 4;
constexpr UINT_PTR kPaneSubclass = 5;
constexpr UINT_PTR kPaneFontSubclass = 6;
// Posted to the window itself: the term that arrived from outside is taken
// (wparam 1: a second start's, which raises the window first).
constexpr UINT kOutsideTermMessage = WM_APP + 20;
// Looks for the end of the run a term from outside stopped.
constexpr UINT_PTR kWaitingTermTimer = 2;
constexpr UINT kWaitingTermTick = 20;
// The divider between the list and the preview pane, and the least width
// either side of it keeps.
constexpr int kDividerWidth = 6;
constexpr int kLeastPaneWidth = 60;
// Room either side of a text in its part of the status line (the part's
// borders and margins).
constexpr int kPartPadding = 12;

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// Enter in the result list is the list's own (it opens the first selected
// row), not the dialog's: the default button's Search would empty the list
// the user is working in. So in the preview pane, where it does nothing.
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

// A rich edit control takes WM_SETFONT but gives nothing back for
// WM_GETFONT: the pane answers with the font it was given, as a viewer's
// edit control does.
LRESULT CALLBACK PaneFont(HWND pane, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                          DWORD_PTR font) {
  if (message == WM_GETFONT) return static_cast<LRESULT>(font);
  if (message == WM_SETFONT) SetWindowSubclass(pane, &PaneFont, kPaneFontSubclass, wparam);
  if (message == WM_NCDESTROY) RemoveWindowSubclass(pane, &PaneFont, kPaneFontSubclass);
  return DefSubclassProc(pane, message, wparam, lparam);
}

BOOL CALLBACK SweepStep(HWND window, LPARAM action) {
  // Only this program's viewers: another running copy keeps its own.
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return TRUE;
  char class_name[kClassNameChars] = "";
  GetClassNameA(window, class_name, kClassNameChars);
  if (lstrcmpA(class_name, texts::kViewerClass) == 0) {
    switch (static_cast<MainWindow::SweepAction>(action)) {
      case MainWindow::SweepAction::kClose:
        DestroyWindow(window);
        break;
      case MainWindow::SweepAction::kMinimize:
        ShowWindow(window, SW_MINIMIZE);
        break;
      case MainWindow::SweepAction::kRestore:
        if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
        break;
    }
  }
  return TRUE;
}

}  // namespace

MainWindow::MainWindow(ProgramState& state, std::optional<std::wstring> start_term)
    : state_(state), start_term_(std::move(start_term)) {}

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
  const CheckBoxes boxes = CheckBoxesOf(state_.settings);
  CheckDlgButton(window_, IDC_TXT_CHECK, boxes.txt ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window_, IDC_LNK_CHECK, boxes.lnk ? BST_CHECKED : BST_UNCHECKED);
  term_box_ = GetDlgItem(window_, IDC_TERM_BOX);
  search_button_ = GetDlgItem(window_, IDC_SEARCH_BUTTON);
  HWND list = GetDlgItem(window_, IDC_RESULT_LIST);
  SetWindowSubclass(list, &ListKeys, kListSubclass, 0);
  history_ = TermHistory(ParseTermHistory(ReadTermHistoryFile()));
  SetWindowSubclass(term_box_, &MainWindow::TermBoxKeys, kTermBoxSubclass,
                    reinterpret_cast<DWORD_PTR>(this));
  SetWindowSubclass(search_button_, &MainWindow::SearchButtonPointer, kSearchButtonSubclass,
                    reinterpret_cast<DWORD_PTR>(this));

  HMENU menu = GetSystemMenu(window_, FALSE);
  AppendMenuA(menu, MF_STRING, IDM_CLOSE_ALL, texts::kCloseAll);
  AppendMenuA(menu, MF_STRING, IDM_MINIMIZE_ALL, texts::kMinimizeAll);
  AppendMenuA(menu, MF_STRING, IDM_RESTORE_ALL, texts::kRestoreAll);
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, IDM_ABOUT, texts::kAbout);
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, IDM_WATCH_CLIPBOARD, texts::kWatchClipboard);
  AppendMenuA(menu, MF_STRING, IDM_PREVIEW, texts::kPreview);

  list_.Attach(list, kSortFinishedMessage);
  GetWindowRect(list, &template_list_);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&template_list_), 2);
  RECT outer{};
  GetWindowRect(window_, &outer);
  template_size_ = {outer.right - outer.left, outer.bottom - outer.top};

  InitCommonControls();
  status_line_ = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | CCS_BOTTOM, kIdleTextCp932, window_,
                                     IDC_STATUS_LINE);
  status_font_ = MakeFont(status_line_, nullptr, 9, FW_NORMAL);
  SendMessageA(status_line_, WM_SETFONT, reinterpret_cast<WPARAM>(status_font_), TRUE);

  if (state_.settings.Clp == 1) SetWatching(true);
  if (state_.settings.Prv == 1) SetPreview(true);
  if (start_term_) PostMessageA(window_, kOutsideTermMessage, 0, 0);
}

INT_PTR MainWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      // By the identifier alone; every command counts as handled.
      switch (LOWORD(wparam)) {
        case IDC_SEARCH_BUTTON:
          SearchCommand(state_.session.LinksBack(), pointer_press_means_stop_.value_or(false));
          pointer_press_means_stop_.reset();
          break;
        case IDM_SEARCH_LINKS_HERE:
          // The viewer has set the term box (its change came first).
          state_.session.BeginLinksBack();
          SearchCommand(true);
          break;
        case IDC_TERM_BOX:
          // An edit of the user's (or a viewer's link command) ends the
          // stepping through the history; the text stands. Any change of
          // the term, a step through the history too, ends a links-back
          // mode of Search.
          if (HIWORD(wparam) == EN_CHANGE) {
            if (!showing_history_) history_.StopStepping();
            state_.session.TermEdited();
          }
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
        case IDM_COPY:
          CopyRows(false);
          break;
        case IDM_LINKS_HERE:  // the preview pane's menu
          EnterLinkTerm(state_, window_, pane_links_here_, true);
          break;
        default: {  // 2 (Escape) among them: nothing
          const int link = LOWORD(wparam) - kFirstLinkCommand;
          if (link >= 0 && static_cast<std::size_t>(link) < pane_links_.size()) {
            EnterLinkTerm(state_, window_, pane_links_[static_cast<std::size_t>(link)].target,
                          false);
          }
          break;
        }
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
        case IDM_RESTORE_ALL:
          SweepViewers(SweepAction::kRestore);
          return TRUE;
        case IDM_WATCH_CLIPBOARD:
          SetWatching(!watching_);
          return TRUE;
        case IDM_PREVIEW:
          SetPreview(pane_ == nullptr);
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
    case WM_COPYDATA:
      return CopyData(*reinterpret_cast<const COPYDATASTRUCT*>(lparam));
    case kOutsideTermMessage:
      if (start_term_) {
        if (wparam != 0) Raise();
        std::wstring term = std::move(*start_term_);
        start_term_.reset();
        TakeOutsideTerm(term);
      }
      return TRUE;
    case WM_CLIPBOARDUPDATE:
      ClipboardChanged();
      return TRUE;
    case WM_SETCURSOR: {
      if (reinterpret_cast<HWND>(wparam) != window_ || LOWORD(lparam) != HTCLIENT) return FALSE;
      POINT at{};
      GetCursorPos(&at);
      ScreenToClient(window_, &at);
      if (!DividerPointer(WM_SETCURSOR, MAKELPARAM(at.x, at.y))) return FALSE;
      SetWindowLongPtrA(window_, DWLP_MSGRESULT, TRUE);
      return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      return DividerPointer(message, lparam) ? TRUE : FALSE;
    case WM_CAPTURECHANGED:
      dragging_ = false;
      return FALSE;
    case WM_TIMER:
      if (wparam == kWaitingTermTimer) {
        StartWaitingTerm();
        return TRUE;
      }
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
    case kRunSummaryMessage:
      ShowRunSummary(*reinterpret_cast<const RunSummary*>(lparam));
      return TRUE;
    case kSortFinishedMessage:
      list_.TakeFinishedSorts();
      return TRUE;
    default:
      return FALSE;
  }
}

void MainWindow::StoreCheckBoxes() {
  TakeCheckBoxes(state_.settings, {IsDlgButtonChecked(window_, IDC_TXT_CHECK) == BST_CHECKED,
                                   IsDlgButtonChecked(window_, IDC_LNK_CHECK) == BST_CHECKED});
}

void MainWindow::SearchCommand(bool links_only, bool began_during_search) {
  SearchInputs inputs;
  SearchOutcome outcome = state_.session.RequestSearch(
      [&] {
        char term[kTermCapacity] = "";
        GetDlgItemTextA(window_, IDC_TERM_BOX, term, kTermCapacity);
        StoreCheckBoxes();
        inputs = SearchInputs{std::string(term, static_cast<std::size_t>(lstrlenA(term))),
                              state_.settings, links_only};
        return inputs;
      },
      [&] {
        list_.ResetForSearch();
        ShowPreview(-1);
        // The rows from now on are this run's: viewers opened from them mark
        // what it matches, as its worker's job will hold it.
        list_rules_ = MatchRulesOf(state_.session.RunJob());
        ClearRunSummary();
        if (host_) host_->Close();
        host_ = std::make_shared<WindowHost>(window_, search_button_, status_line_);
        return host_;
      },
      began_during_search);
  if (outcome == SearchOutcome::kEmptyTerm) {
    MessageBoxA(window_, kEmptyTermCp932, kMessageCaption, MB_OK);
  } else if (outcome == SearchOutcome::kStarted) {
    SetTimer(window_, kRowTimer, static_cast<UINT>(FoundRowQueue::kRowTick.count()), nullptr);
    history_.Add(inputs.term);
    (void)WriteTermHistoryFile(FormatTermHistory(history_));
  }
}

void MainWindow::ShowRunSummary(const RunSummary& summary) {
  const std::string forms =
      Cp932ToUtf8(FormsFoundText(state_.session.RunJob(), list_.store().FormsFound()));
  // Its separators have no code page 932 form: the status line takes it as
  // UTF-16.
  summary_ = WideFromUtf8(RunSummaryText(summary, forms));
  LayOutStatusLine();
}

void MainWindow::ClearRunSummary() {
  summary_.clear();
  LayOutStatusLine();
}

void MainWindow::LayOutStatusLine() {
  if (summary_.empty()) {
    int whole = -1;
    SendMessageW(status_line_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(L""));
    SendMessageA(status_line_, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&whole));
    return;
  }
  const LRESULT length = SendMessageW(status_line_, SB_GETTEXTLENGTHW, 0, 0);
  std::wstring text(static_cast<std::size_t>(LOWORD(length)) + 1, L'\0');
  SendMessageW(status_line_, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
  text.resize(LOWORD(length));
  RECT bar{};
  GetClientRect(status_line_, &bar);
  HDC dc = GetDC(status_line_);
  HGDIOBJ old = status_font_ != nullptr ? SelectObject(dc, status_font_) : nullptr;
  SIZE summary_size{};
  GetTextExtentPoint32W(dc, summary_.c_str(), static_cast<int>(summary_.size()), &summary_size);
  SIZE text_size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &text_size);
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(status_line_, dc);
  const int summary_width = summary_size.cx + kPartPadding;
  // Alone, the summary's part takes the whole line: the first part, its
  // text kept for when the line holds both again, has no width.
  const bool both = ChooseStatusLineParts(bar.right, text_size.cx + kPartPadding, summary_width) ==
                    StatusLineParts::kBoth;
  int parts[2] = {both ? bar.right - summary_width : 0, -1};
  SendMessageA(status_line_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
  SendMessageW(status_line_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(summary_.c_str()));
}

LRESULT CALLBACK MainWindow::TermBoxKeys(HWND box, UINT message, WPARAM wparam, LPARAM lparam,
                                         UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<MainWindow*>(data);
  switch (message) {
    case WM_GETDLGCODE:
      // The dialog takes Escape for its cancel command unless the box asks
      // for it: it does while stepping, so Escape brings back what was typed.
      if (lparam != 0 && self->history_.stepping()) {
        const MSG* msg = reinterpret_cast<const MSG*>(lparam);
        if ((msg->message == WM_KEYDOWN || msg->message == WM_CHAR) && msg->wParam == VK_ESCAPE) {
          return DefSubclassProc(box, message, wparam, lparam) | DLGC_WANTMESSAGE;
        }
      }
      break;
    case WM_KEYDOWN:
      if (KeyDown(VK_CONTROL) || KeyDown(VK_MENU)) break;
      if (wparam == VK_UP) {
        char typed[kTermCapacity] = "";
        GetWindowTextA(box, typed, kTermCapacity);
        self->ShowHistoryTerm(self->history_.Older(typed));
        return 0;
      }
      if (wparam == VK_DOWN) {
        self->ShowHistoryTerm(self->history_.Newer());
        return 0;
      }
      if (wparam == VK_ESCAPE) {
        self->ShowHistoryTerm(self->history_.Restore());
        return 0;
      }
      break;
    case WM_CHAR:
      if (wparam == VK_ESCAPE) return 0;  // the key's work is done at WM_KEYDOWN
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(box, &MainWindow::TermBoxKeys, kTermBoxSubclass);
      break;
    default:
      break;
  }
  return DefSubclassProc(box, message, wparam, lparam);
}

LRESULT CALLBACK MainWindow::SearchButtonPointer(HWND button, UINT message, WPARAM wparam,
                                                 LPARAM lparam, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<MainWindow*>(data);
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
    // The click counts from its press, taken at the time the press was
    // made: the press, or the release that clicks, may reach the window
    // after the run has ended. Only the pointer's press can come late: keys
    // follow the focus, which the run's end takes to the term box.
    const DWORD age = GetTickCount() - static_cast<DWORD>(GetMessageTime());
    const auto pressed = std::chrono::steady_clock::now() - std::chrono::milliseconds(age);
    self->pointer_press_means_stop_ = self->state_.session.PressMeansStop(pressed);
  } else if (message == WM_LBUTTONUP) {
    // The click, if the release makes one, comes inside the release's
    // handling; a press let go elsewhere clicks nothing and is forgotten.
    const LRESULT result = DefSubclassProc(button, message, wparam, lparam);
    self->pointer_press_means_stop_.reset();
    return result;
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(button, &MainWindow::SearchButtonPointer, kSearchButtonSubclass);
  }
  return DefSubclassProc(button, message, wparam, lparam);
}

void MainWindow::ShowHistoryTerm(const std::optional<std::string>& term) {
  if (!term) return;
  showing_history_ = true;
  SetWindowTextA(term_box_, term->c_str());
  showing_history_ = false;
  const auto end = static_cast<WPARAM>(term->size());
  SendMessageA(term_box_, EM_SETSEL, end, static_cast<LPARAM>(end));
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

void MainWindow::ConfigCommand() {
  RunSettingsDialog(state_.instance, window_, state_.settings);
  // The pane in the viewer font as Config has just set it, as a viewer
  // opened from now on is.
  if (pane_ == nullptr) return;
  HFONT font = MakeFont(pane_, state_.settings.FntFace, state_.settings.FntSize, FW_NORMAL);
  SendMessageA(pane_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (pane_font_ != nullptr) DeleteObject(pane_font_);
  pane_font_ = font;
}

void MainWindow::AboutCommand() {
  MessageBoxA(window_, texts::kAboutText, texts::kAboutCaption, MB_OK | MB_ICONINFORMATION);
}

void MainWindow::SweepViewers(SweepAction action) {
  EnumWindows(&SweepStep, static_cast<LPARAM>(action));
}

void MainWindow::Close() {
  // The exit save stores the boxes as they stand now.
  StoreCheckBoxes();
  SendMessageA(status_line_, WM_SETFONT, 0, TRUE);
  if (status_font_ != nullptr) DeleteObject(status_font_);
  status_font_ = nullptr;
  // A running search is not waited for here; from now on none of its calls
  // reaches a window (the program entry decides how long the exit waits).
  state_.session.RequestStop();
  if (host_) host_->Close();
  KillTimer(window_, kRowTimer);
  KillTimer(window_, kWaitingTermTimer);
  if (watching_) RemoveClipboardFormatListener(window_);
  DestroyPane();
  list_.Detach();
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
    case LVN_GETINFOTIPA:
      list_.FillInfoTip(*reinterpret_cast<NMLVGETINFOTIPA*>(const_cast<NMHDR*>(&header)),
                        state_.session.RunJob());
      break;
    case LVN_COLUMNCLICK:
      TakeRows();  // a sort orders every row found so far
      list_.HeaderClicked(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
      break;
    case LVN_KEYDOWN: {
      const auto& key = reinterpret_cast<const NMLVKEYDOWN&>(header);
      if (key.wVKey == 'C' && KeyDown(VK_CONTROL) && !KeyDown(VK_MENU)) {
        CopyRows(KeyDown(VK_SHIFT));
      }
      break;
    }
    case NM_DBLCLK:
    case NM_RETURN:
      OpenRow(list_.FirstSelectedRow());
      break;
    case LVN_ITEMCHANGED: {
      // The pane follows the focused row, by keys or the pointer alike.
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      if ((change.uChanged & LVIF_STATE) != 0 && (change.uNewState & LVIS_FOCUSED) != 0 &&
          (change.uOldState & LVIS_FOCUSED) == 0) {
        ShowPreview(change.iItem);
      }
      break;
    }
    default:
      return FALSE;
  }
  SetWindowLongPtrA(window_, DWLP_MSGRESULT, 0);
  return TRUE;
}

INT_PTR MainWindow::ContextMenu(HWND from, LPARAM point) {
  if (pane_ != nullptr && from == pane_) return PaneMenu(point);
  if (from != list_.hwnd()) return WindowMenu(from, point);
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

INT_PTR MainWindow::WindowMenu(HWND from, LPARAM point) {
  POINT screen{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  if (screen.x == -1 && screen.y == -1) {
    // From the keyboard: at the middle of the control that has the focus.
    RECT box{};
    GetWindowRect(from, &box);
    screen = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  } else if (from == window_ &&
             SendMessageA(window_, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) != HTCLIENT) {
    return FALSE;  // the title bar and the frame: the platform's own menu
  }
  // The window menu itself, with the platform's items as its title bar would
  // show them: a window manager that draws the frame (as under Wine) keeps
  // the title bar's menu and Alt+Space to itself.
  HMENU menu = GetSystemMenu(window_, FALSE);
  const LONG style = GetWindowLongA(window_, GWL_STYLE);
  const bool sized = (style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0;
  auto enable = [menu](UINT command, bool on) {
    EnableMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
  };
  enable(SC_RESTORE, sized);
  enable(SC_MOVE, (style & WS_MAXIMIZE) == 0);
  enable(SC_SIZE, (style & WS_THICKFRAME) != 0 && !sized);
  enable(SC_MINIMIZE, (style & WS_MINIMIZEBOX) != 0 && (style & WS_MINIMIZE) == 0);
  enable(SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) != 0 && (style & WS_MAXIMIZE) == 0);
  const UINT command = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                                        screen.x, screen.y, 0, window_, nullptr));
  // Carried out as the title bar's menu would: a system command.
  if (command != 0) SendMessageA(window_, WM_SYSCOMMAND, command, 0);
  return TRUE;
}

void MainWindow::OpenRow(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= list_.store().size()) return;
  OpenViewer(state_, window_, list_.Title(row).c_str(),
             EntryForRow(list_.store(), static_cast<std::size_t>(row),
                         list_rules_ ? &*list_rules_ : nullptr, state_.table, state_.fs),
             pane_ != nullptr);
}

void MainWindow::CopyRows(bool whole_entries) {
  const std::string text = SelectedRowsText(list_.store(), list_.SelectedRows(), whole_entries,
                                            state_.table, state_.fs, "\r\n");
  if (text.empty()) return;  // nothing selected: the clipboard keeps what it holds
  own_copy_.Remember(Cp932ToUtf8(text));
  PutTextOnClipboard(window_, text);
}

void MainWindow::OpenSelectedRows() {
  for (int row : list_.SelectedRows()) OpenRow(row);
}

void MainWindow::TakeOutsideTerm(const std::wstring& text) {
  const TermCheck check = CheckOutsideTerm(text);
  if (check.verdict == TermVerdict::kEmpty) return;
  if (check.verdict != TermVerdict::kOk) {
    // The term box is left as it is: a refused term is no term.
    const std::wstring hint = RefusalHint(check);
    SendMessageW(status_line_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(hint.c_str()));
    LayOutStatusLine();
    return;
  }
  waiting_term_ = check.cp932;
  // As the Search button stops a run; the new one starts once its worker
  // has ended.
  if (state_.session.SearchUnderWay()) SearchCommand(state_.session.LinksBack());
  SetTimer(window_, kWaitingTermTimer, kWaitingTermTick, nullptr);
  StartWaitingTerm();
}

void MainWindow::StartWaitingTerm() {
  if (!waiting_term_) {
    KillTimer(window_, kWaitingTermTimer);
    return;
  }
  // A dialog of the window's (settings, a message box) is answered first.
  if (state_.session.SearchUnderWay() || !IsWindowEnabled(window_)) return;
  KillTimer(window_, kWaitingTermTimer);
  const std::string term = std::move(*waiting_term_);
  waiting_term_.reset();
  // An edit of the term as the user's: the history's stepping and a
  // links-back mode end.
  SetWindowTextA(term_box_, term.c_str());
  SearchCommand(false);
}

INT_PTR MainWindow::CopyData(const COPYDATASTRUCT& data) {
  std::optional<std::wstring> term = TermFromCopyData(data);
  SetWindowLongPtrA(window_, DWLP_MSGRESULT, term ? TRUE : FALSE);
  if (!term) return TRUE;
  // Taken after the sender has been answered: it waits for the reply, and a
  // search may open a message box.
  start_term_ = std::move(term);
  PostMessageA(window_, kOutsideTermMessage, 1, 0);
  return TRUE;
}

void MainWindow::Raise() {
  if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
  // On top first, whether or not the focus may follow: a window manager
  // under Wine takes no activation from a program, but does restack it.
  ComeForward();
  // Allowed by the second start (AllowSetForegroundWindow); refused, the
  // system flashes the window's task bar button instead.
  SetForegroundWindow(window_);
}

void MainWindow::ComeForward() {
  if (IsIconic(window_)) ShowWindow(window_, SW_SHOWNOACTIVATE);
  // Above every window for a moment, then back among them: on top of the
  // user's program, which keeps the keyboard.
  constexpr UINT kFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW;
  SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, kFlags);
  SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0, kFlags);
}

void MainWindow::SetWatching(bool on) {
  if (on && !watching_) watching_ = AddClipboardFormatListener(window_) != FALSE;
  if (!on && watching_) {
    RemoveClipboardFormatListener(window_);
    watching_ = false;
  }
  state_.settings.Clp = watching_ ? 1 : 0;
  CheckMenuItem(GetSystemMenu(window_, FALSE), IDM_WATCH_CLIPBOARD,
                MF_BYCOMMAND | (watching_ ? MF_CHECKED : MF_UNCHECKED));
}

void MainWindow::ClipboardChanged() {
  if (!watching_) return;
  const std::optional<std::wstring> text = ClipboardText(window_);
  if (!text) return;
  const std::string utf8 = Utf8FromWide(*text);
  // Asked of every text that arrives, so that the program's own copy is
  // known as gone once another has come.
  const bool own = own_copy_.IsOwn(utf8);
  if (own || ClipboardIsOurs()) return;
  const TermCheck check = WatchedClipboardTerm(utf8);
  if (check.verdict != TermVerdict::kOk) return;
  ComeForward();
  TakeOutsideTerm(WideFromCp932(check.cp932).text);
}

void MainWindow::SetPreview(bool on) {
  if (on == (pane_ != nullptr)) return;
  HWND list = list_.hwnd();
  const int list_width = template_list_.right - template_list_.left;
  RECT outer{};
  GetWindowRect(window_, &outer);
  if (on) {
    // A rich edit control where the system has one: under Wine it takes an
    // entry's text some twenty times faster than the edit control.
    static const bool rich = LoadLibraryW(L"msftedit.dll") != nullptr;
    pane_ = CreateWindowExW(
        WS_EX_CLIENTEDGE, rich ? MSFTEDIT_CLASS : L"EDIT", L"",
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY, 0, 0, 0, 0,
        window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PREVIEW_PANE)), state_.instance,
        nullptr);
    if (pane_ == nullptr) return;
    // Next after the list in the Tab order.
    SetWindowPos(pane_, list, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowSubclass(pane_, &ListKeys, kPaneSubclass, 0);
    if (rich) SetWindowSubclass(pane_, &PaneFont, kPaneFontSubclass, 0);
    pane_font_ = MakeFont(pane_, state_.settings.FntFace, state_.settings.FntSize, FW_NORMAL);
    SendMessageA(pane_, WM_SETFONT, reinterpret_cast<WPARAM>(pane_font_), FALSE);
    // The pane as wide as the list, the window within its screen.
    int width = template_size_.cx + kDividerWidth + list_width;
    int x = outer.left;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor)) {
      const RECT& work = monitor.rcWork;
      width = std::min<int>(width, work.right - work.left);
      if (x + width > work.right) x = std::max<int>(work.left, work.right - width);
    }
    SetWindowPos(window_, nullptr, x, outer.top, width, template_size_.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    LayOutPreview(list_width);
    ShowPreview(static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, -1, LVNI_FOCUSED)));
  } else {
    if (GetFocus() == pane_) SetFocus(list);
    DestroyPane();
    SetWindowPos(window_, nullptr, outer.left, outer.top, template_size_.cx, template_size_.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    MoveWindow(list, template_list_.left, template_list_.top, list_width,
               template_list_.bottom - template_list_.top, TRUE);
    list_.FitColumns();
    SendMessageA(status_line_, WM_SIZE, 0, 0);
    LayOutStatusLine();
  }
  state_.settings.Prv = on ? 1 : 0;
  CheckMenuItem(GetSystemMenu(window_, FALSE), IDM_PREVIEW,
                MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void MainWindow::DestroyPane() {
  if (pane_ != nullptr) {
    SendMessageA(pane_, WM_SETFONT, 0, FALSE);
    DestroyWindow(pane_);
    pane_ = nullptr;
  }
  if (pane_font_ != nullptr) DeleteObject(pane_font_);
  pane_font_ = nullptr;
  pane_links_.clear();
  pane_links_here_.clear();
}

void MainWindow::LayOutPreview(int list_width) {
  if (pane_ == nullptr) return;
  RECT client{};
  GetClientRect(window_, &client);
  // The template's margins: the list's left one on the right too.
  const int margin = template_list_.left;
  const int top = template_list_.top;
  const int height = template_list_.bottom - template_list_.top;
  const int room = std::max<int>(0, client.right - 2 * margin - kDividerWidth);
  list_width =
      std::clamp(list_width, std::min(kLeastPaneWidth, room), std::max(0, room - kLeastPaneWidth));
  MoveWindow(list_.hwnd(), margin, top, list_width, height, TRUE);
  MoveWindow(pane_, margin + list_width + kDividerWidth, top, room - list_width, height, TRUE);
  list_.FitColumns();
  SendMessageA(status_line_, WM_SIZE, 0, 0);
  LayOutStatusLine();
}

void MainWindow::ShowPreview(int row) {
  if (pane_ == nullptr) return;
  // One entry read from its file, here on the window's thread.
  RowEntry shown =
      row < 0 ? RowEntry{}
              : EntryForRow(list_.store(), static_cast<std::size_t>(row),
                            list_rules_ ? &*list_rules_ : nullptr, state_.table, state_.fs);
  ShowEntryText(pane_, shown);
  pane_links_here_ = LinksHereTerm(shown.entry);
  pane_links_ = std::move(shown.entry.links);
}

INT_PTR MainWindow::PaneMenu(LPARAM point) {
  POINT screen{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  if (screen.x == -1 && screen.y == -1) {
    RECT box{};
    GetWindowRect(pane_, &box);
    screen = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  }
  // The entry's link commands and its links-here search, as a viewer's
  // window menu has them, greyed while a search would refuse them.
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return TRUE;
  const UINT state = state_.session.MayTakeLinkCommand() ? MF_ENABLED : MF_GRAYED;
  for (std::size_t n = 0; n < pane_links_.size(); ++n) {
    AppendMenuA(menu, MF_STRING | state, kFirstLinkCommand + n, pane_links_[n].label.c_str());
  }
  if (!pane_links_here_.empty()) {
    if (!pane_links_.empty()) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | state, IDM_LINKS_HERE, texts::kLinksHere);
  }
  if (GetMenuItemCount(menu) > 0) {
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, window_, nullptr);
  }
  DestroyMenu(menu);
  return TRUE;
}

bool MainWindow::DividerPointer(UINT message, LPARAM lparam) {
  if (pane_ == nullptr) return false;
  const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  RECT list{};
  GetWindowRect(list_.hwnd(), &list);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&list), 2);
  const bool on_divider = at.x >= list.right && at.x < list.right + kDividerWidth &&
                          at.y >= list.top && at.y < list.bottom;
  switch (message) {
    case WM_SETCURSOR:
      if (!on_divider) return false;
      SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
      return true;
    case WM_LBUTTONDOWN:
      if (!on_divider) return false;
      SetCapture(window_);
      dragging_ = true;
      grab_offset_ = at.x - list.right;  // the divider keeps its place under the pointer
      return true;
    case WM_MOUSEMOVE:
      if (!dragging_) return false;
      LayOutPreview(at.x - list.left - grab_offset_);
      return true;
    case WM_LBUTTONUP:
      if (!dragging_) return false;
      dragging_ = false;
      ReleaseCapture();
      return true;
    default:
      return false;
  }
}

}  // namespace zek::win32
