#include "app/win32/viewer_window.h"

#include <commctrl.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/win32/font_factory.h"
#include "app/win32/program.h"
#include "app/win32/resource_ids.h"
#include "app/win32/texts.h"
#include "app/win32/viewer_marks.h"
#include "app/win32/wide_text.h"
#include "frontend/entry_text.h"
#include "frontend/match_spans.h"
#include "frontend/viewer_geometry.h"

namespace zek::win32 {
namespace {

constexpr DWORD kViewerStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
constexpr DWORD kTextBoxStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY;
// Height not given to text rows beyond the frame, caption and edge.
constexpr int kExtraHeightPad = 8;
constexpr int kCaretPos = 1;
constexpr UINT_PTR kTextBoxSubclass = 1;

// What the making of a viewer is handed through CreateWindowExA.
struct ViewerRequest {
  ProgramState* state = nullptr;
  RowEntry* entry = nullptr;
  bool beside_owner = false;
};

// Allocated by Make, owned by the window through GWLP_USERDATA and deleted in WM_NCDESTROY.
struct ViewerState {
  ProgramState* state = nullptr;
  HWND text_box = nullptr;
  std::vector<ViewerLink> links;  // link command n enters links[n].target
  // What "この語へのリンクを検索(&B)" searches for: the headword as a link
  // command would enter it; empty for a viewer without an entry.
  std::string links_here_term;
  // Owned here, since WM_SETFONT does not give the font to the control. CloseCommand sets it to
  // null after deleting it, so that WM_NCDESTROY does not delete it again.
  HFONT font = nullptr;
  std::int32_t extra_width = 0;
  std::int32_t extra_height = 0;
  std::int32_t width_step = 0;
  std::int32_t height_step = 0;
};

// Null for the messages that arrive before WM_CREATE; ViewerProc leaves those to DefWindowProcA.
ViewerState* StateOf(HWND viewer) {
  return reinterpret_cast<ViewerState*>(GetWindowLongPtrA(viewer, GWLP_USERDATA));
}

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// Ctrl+L and F6: the main window active, its term selected to be typed
// over. While a search runs the term box is disabled: the window alone.
void ReturnToTermBox(HWND viewer) {
  HWND main_window = GetWindow(viewer, GW_OWNER);
  SetActiveWindow(main_window);
  HWND box = GetDlgItem(main_window, IDC_TERM_BOX);
  if (!IsWindowEnabled(box)) return;
  SendMessageA(main_window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(box), TRUE);
  SendMessageA(box, EM_SETSEL, 0, -1);
}

// The viewer's own keys, wherever its focus is; false for any other key.
bool ViewerKey(HWND viewer, WPARAM key) {
  if (key == VK_ESCAPE) {
    // Posted: the text box that has the key goes with the viewer.
    PostMessageA(viewer, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
  }
  if (key == VK_F6 || (key == 'L' && KeyDown(VK_CONTROL) && !KeyDown(VK_MENU))) {
    ReturnToTermBox(viewer);
    return true;
  }
  return false;
}

LRESULT CALLBACK TextBoxKeys(HWND box, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                             DWORD_PTR) {
  switch (message) {
    case WM_KEYDOWN:
      if (ViewerKey(GetParent(box), wparam)) return 0;
      break;
    case WM_CHAR:
      // Escape's and Ctrl+L's characters: their work is done at WM_KEYDOWN.
      if (wparam == VK_ESCAPE || wparam == ('L' & 0x1F)) return 0;
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(box, &TextBoxKeys, kTextBoxSubclass);
      break;
    default:
      break;
  }
  return DefSubclassProc(box, message, wparam, lparam);
}

// Measures with a temporary font, or with the DC's default one if MakeFont gives null. The
// previous font is selected back before the deletion, because a font must not be deleted while a
// DC holds it.
std::int32_t LineHeight(HWND viewer, const Settings& settings) {
  HFONT measuring = MakeFont(viewer, settings.FntFace, settings.FntSize, FW_NORMAL);
  HDC dc = GetDC(viewer);
  HGDIOBJ previous = measuring != nullptr ? SelectObject(dc, measuring) : nullptr;
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  if (previous != nullptr) SelectObject(dc, previous);
  ReleaseDC(viewer, dc);
  if (measuring != nullptr) DeleteObject(measuring);
  return metrics.tmHeight;
}

// The work area of the monitor the owner is on, the primary's when it has
// none; the system's work area where the monitor cannot be asked.
ScreenArea OwnerWorkArea(HWND viewer) {
  HWND owner = GetWindow(viewer, GW_OWNER);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  RECT work{};
  HMONITOR monitor = MonitorFromWindow(owner != nullptr ? owner : viewer, MONITOR_DEFAULTTOPRIMARY);
  if (monitor != nullptr && GetMonitorInfoW(monitor, &info)) {
    work = info.rcWork;
  } else if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
    work = RECT{};
  }
  return ViewerArea({work.left, work.top, work.right, work.bottom});
}

void Make(HWND viewer, const ViewerRequest& request) {
  auto* self = new ViewerState;
  self->state = request.state;
  SetWindowLongPtrA(viewer, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  ProgramState& state = *request.state;
  const Settings& settings = state.settings;

  ViewerEntry& entry = request.entry->entry;
  HMENU menu = GetSystemMenu(viewer, FALSE);
  for (std::size_t n = 0; n < entry.links.size(); ++n) {
    if (n == 0) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, kFirstLinkCommand + n, entry.links[n].label.c_str());
  }
  self->links_here_term = LinksHereTerm(entry);
  if (!self->links_here_term.empty()) {
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, IDM_LINKS_HERE, texts::kLinksHere);
  }

  RECT client{};
  GetClientRect(viewer, &client);
  self->text_box = CreateWindowExW(
      WS_EX_CLIENTEDGE, L"EDIT", L"", kTextBoxStyle, 0, 0, client.right, client.bottom, viewer,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_VIEWER_TEXT)), state.instance, nullptr);
  SetWindowSubclass(self->text_box, &TextBoxKeys, kTextBoxSubclass, 0);
  ShowEntryText(self->text_box, *request.entry);
  self->links = std::move(entry.links);
  self->font = MakeFont(self->text_box, settings.FntFace, settings.FntSize, FW_NORMAL);
  SendMessageA(self->text_box, WM_SETFONT, reinterpret_cast<WPARAM>(self->font), TRUE);
  SetFocus(self->text_box);
  ShowCaret(self->text_box);
  SetCaretPos(kCaretPos, kCaretPos);

  const std::int32_t h = LineHeight(viewer, settings);
  ViewerMetrics metrics;
  metrics.extra_width =
      GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CYVSCROLL) + GetSystemMetrics(SM_CXEDGE);
  metrics.extra_height = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) +
                         GetSystemMetrics(SM_CYEDGE) + kExtraHeightPad;
  metrics.line_height = h;
  RECT outer{};
  GetWindowRect(viewer, &outer);
  WindowBox box{};
  if (request.beside_owner) {
    RECT owner{};
    GetWindowRect(GetWindow(viewer, GW_OWNER), &owner);
    box = PlaceViewerBeside(
        {owner.left, owner.top, owner.right - owner.left, owner.bottom - owner.top},
        entry.row_count, settings.MxL, metrics, OwnerWorkArea(viewer));
  } else {
    box = PlaceViewer(outer.left, outer.top, entry.row_count, settings.MxL, metrics,
                      OwnerWorkArea(viewer));
  }
  self->extra_width = metrics.extra_width;
  self->extra_height = metrics.extra_height;
  self->width_step = 2 * h;
  self->height_step = h;
  SetWindowPos(viewer, nullptr, box.x, box.y, box.width, box.height, SWP_NOZORDER);
}

void FollowSize(const ViewerState& self, LPARAM size) {
  HDWP batch = BeginDeferWindowPos(1);
  if (batch == nullptr) return;
  // DeferWindowPos may return a different handle, so the result replaces `batch`; after null the
  // batch must not be ended.
  batch = DeferWindowPos(batch, self.text_box, nullptr, 0, 0, LOWORD(size), HIWORD(size),
                         SWP_SHOWWINDOW | SWP_NOZORDER);
  if (batch != nullptr) EndDeferWindowPos(batch);
}

// Changes WM_SIZING's rectangle in place, which is how Windows learns the new size. The cast
// relies on SizingEdge using the WMSZ_ numbers.
void Snap(const ViewerState& self, WPARAM edge, RECT& rect) {
  EdgeRect r{rect.left, rect.top, rect.right, rect.bottom};
  SnapSizing(static_cast<SizingEdge>(edge), r, self.extra_width, self.extra_height, self.width_step,
             self.height_step);
  rect = RECT{r.left, r.top, r.right, r.bottom};
}

// The link commands in the window menu, greyed while they would be
// refused (see LinkCommand).
void ShowLinkCommandsState(HWND viewer, const ViewerState& self) {
  const UINT state =
      MF_BYCOMMAND | (self.state->session.MayTakeLinkCommand() ? MF_ENABLED : MF_GRAYED);
  HMENU menu = GetSystemMenu(viewer, FALSE);
  for (std::size_t n = 0; n < self.links.size(); ++n) {
    EnableMenuItem(menu, static_cast<UINT>(kFirstLinkCommand + n), state);
  }
  if (!self.links_here_term.empty()) EnableMenuItem(menu, IDM_LINKS_HERE, state);
}

void LinkCommand(HWND viewer, const ViewerState& self, std::size_t n) {
  if (n >= self.links.size()) return;
  EnterLinkTerm(*self.state, GetWindow(viewer, GW_OWNER), self.links[n].target, false);
}

void LinksHereCommand(HWND viewer, const ViewerState& self) {
  if (self.links_here_term.empty()) return;
  EnterLinkTerm(*self.state, GetWindow(viewer, GW_OWNER), self.links_here_term, true);
}

// The control is taken off the font before the font is deleted, and text_box is cleared so that a
// late WM_SIZE skips it. `self` is gone once the last DestroyWindow returns, because WM_NCDESTROY
// deletes it during that call.
void CloseCommand(HWND viewer, ViewerState& self) {
  SendMessageA(self.text_box, WM_SETFONT, 0, TRUE);
  if (self.font != nullptr) DeleteObject(self.font);
  self.font = nullptr;
  DestroyWindow(self.text_box);
  self.text_box = nullptr;
  DestroyWindow(viewer);
}

LRESULT CALLBACK ViewerProc(HWND viewer, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    Make(viewer, *static_cast<const ViewerRequest*>(create->lpCreateParams));
    return 0;
  }
  ViewerState* self = StateOf(viewer);
  if (self == nullptr) return DefWindowProcA(viewer, message, wparam, lparam);
  switch (message) {
    case WM_SIZE:
      if (self->text_box != nullptr) FollowSize(*self, lparam);
      return 0;
    case WM_SIZING:
      Snap(*self, wparam, *reinterpret_cast<RECT*>(lparam));
      return TRUE;
    case WM_KEYDOWN:
      if (ViewerKey(viewer, wparam)) return 0;
      break;
    case WM_INITMENUPOPUP:
      if (HIWORD(lparam) != 0) ShowLinkCommandsState(viewer, *self);
      break;
    case WM_SYSCOMMAND:
      if (wparam >= static_cast<WPARAM>(kFirstLinkCommand) &&
          wparam < static_cast<WPARAM>(kFirstLinkCommand + kMaxViewerLinks)) {
        LinkCommand(viewer, *self, wparam - kFirstLinkCommand);
        return 0;
      }
      if (wparam == IDM_LINKS_HERE) {
        LinksHereCommand(viewer, *self);
        return 0;
      }
      if (wparam == SC_CLOSE) {
        CloseCommand(viewer, *self);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      // However the window goes (its close command, close-all, its owner).
      if (self->font != nullptr) DeleteObject(self->font);
      SetWindowLongPtrA(viewer, GWLP_USERDATA, 0);
      delete self;
      return 0;
    default:
      break;
  }
  return DefWindowProcA(viewer, message, wparam, lparam);
}

}  // namespace

// Must succeed before the first OpenViewer, which creates its window from this class.
bool RegisterViewerClass(HINSTANCE instance) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &ViewerProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  wc.hIconSm = LoadIconA(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = texts::kViewerClass;
  return RegisterClassExA(&wc) != 0;
}

void OpenViewer(ProgramState& state, HWND owner, const char* title, RowEntry entry,
                bool beside_owner) {
  RECT outer{};
  GetWindowRect(owner, &outer);
  ViewerRequest request{&state, &entry, beside_owner};
  HWND viewer = CreateWindowExA(
      0, texts::kViewerClass, title, kViewerStyle, outer.left + GetSystemMetrics(SM_CXDLGFRAME),
      outer.top + GetSystemMetrics(SM_CYCAPTION), 0, 0, owner, nullptr, state.instance, &request);
  if (viewer == nullptr) return;
  ShowWindow(viewer, SW_SHOW);
  UpdateWindow(viewer);
}

void ShowEntryText(HWND box, const RowEntry& entry) {
  // A Unicode control: its character positions are then the same on every
  // system, which the marks need (an ANSI one counts bytes on some, UTF-16
  // units on others).
  const WideText wide = WideFromCp932(entry.entry.text);
  const bool rich = IsRichEdit(box);
  if (rich || GetWindowTextLengthW(box) == 0) {
    // A rich edit control takes new text whole many times faster than the
    // edit control replaces it.
    SetWindowTextW(box, wide.text.c_str());
  } else {
    // A box shown again (the preview pane): its text replaced whole and the
    // view back at its top. Setting the text anew costs Wine's edit control
    // twice the time: it analyses the text again from scratch, with the
    // caret's place too.
    SendMessageW(box, EM_SETSEL, 0, -1);
    SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.text.c_str()));
    SendMessageW(box, WM_VSCROLL, SB_TOP, 0);
  }
  std::vector<MarkRange> ranges;
  for (const MatchSpan& span : entry.marks) {
    ranges.push_back({wide.unit_at[span.begin], wide.unit_at[span.end]});
  }
  AttachMarks(box, std::move(ranges));
  // The marks' formats moved its selection; the view back at the top.
  if (rich) SendMessageW(box, WM_VSCROLL, SB_TOP, 0);
}

void EnterLinkTerm(ProgramState& state, HWND main_window, const std::string& term,
                   bool links_here) {
  // Taken only while no search exists: in the Starting and Stopping states
  // too it would change the term box and then only ask for a stop.
  if (!state.session.MayTakeLinkCommand() || term.empty()) return;
  SetWindowTextA(GetDlgItem(main_window, IDC_TERM_BOX), term.c_str());
  PostMessageA(main_window, WM_COMMAND, links_here ? IDM_SEARCH_LINKS_HERE : IDC_SEARCH_BUTTON, 0);
}

std::string LinksHereTerm(const ViewerEntry& entry) {
  return std::string(LinkCommandText(EntryHeadword(entry.text)));
}

}  // namespace zek::win32
