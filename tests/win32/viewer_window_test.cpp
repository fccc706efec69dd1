// Viewer windows "ZEKWNDTXT": the entry's text and link commands, the size
// and place a viewer is made with, WM_SIZING's snapping, link commands that
// start a search, the close command, the marks of what the run matched and
// the search for what links to an entry.

// The system headers need <windows.h> before them.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/win32/resource_ids.h"
#include "app/win32/texts.h"
#include "app/win32/viewer_marks.h"
#include "frontend/viewer_geometry.h"
#include "platform/default_file_system.h"
#include "tests/win32/program_driver.h"

namespace zek::win32::testing {
namespace {

std::string Entry() {
  std::string text = "#head\n        first line\n        ★banana\n        →not a link\n";
  text += "        ◆cherry\n";
  text += "\n#banana\n        yellow\n#cherry\n        red\n";
  return text;
}

std::string ManyLinks() {
  std::string text = "#many\n";
  for (int i = 0; i < 33; ++i) text += "        ★t" + std::to_string(i) + "\n";
  return text;
}

// An entry of more lines than any screen has rows for.
std::string Tall() {
  std::string text = "#tall\n";
  for (int i = 0; i < 120; ++i) text += "        line " + std::to_string(i) + "\n";
  return text;
}

bool IsSeparator(HMENU menu, int position) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  return GetMenuItemInfoA(menu, position, TRUE, &info) && (info.fType & MFT_SEPARATOR) != 0;
}

class ViewerWindowTest : public ::testing::Test {
 protected:
  ViewerWindowTest() : gate_(DefaultFileSystem()) {
    dics_.Add("v.DIC", Entry().c_str());
    dics_.Add("m.DIC", ManyLinks().c_str());
  }

  // Searches `term` and opens the first row.
  HWND OpenFirst(ProgramDriver& program, const char* term) {
    if (!program.Search(term) || program.RowCount() == 0) return nullptr;
    program.SelectRows({0});
    SendMessageA(program.main(), WM_COMMAND, IDM_OPEN, 0);
    std::vector<HWND> viewers = program.Viewers();
    return viewers.empty() ? nullptr : viewers.front();
  }

  // Viewers of the two entries a search for "e" lists, head and cherry.
  static std::vector<HWND> OpenTwo(ProgramDriver& program) {
    if (!program.Search("e") || program.RowCount() != 2) return {};
    program.SelectRows({0, 1});
    SendMessageA(program.main(), WM_COMMAND, IDM_OPEN, 0);
    return program.Viewers();
  }

  // The line height a viewer measures: the font of its settings.
  static int LineHeight(HWND viewer) {
    HFONT font = reinterpret_cast<HFONT>(
        SendMessageA(GetDlgItem(viewer, IDC_VIEWER_TEXT), WM_GETFONT, 0, 0));
    HDC dc = GetDC(viewer);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(viewer, dc);
    return tm.tmHeight;
  }

  static ViewerMetrics Metrics(HWND viewer) {
    ViewerMetrics m;
    m.extra_width =
        GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CYVSCROLL) + GetSystemMetrics(SM_CXEDGE);
    m.extra_height = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) +
                     GetSystemMetrics(SM_CYEDGE) + 8;
    m.line_height = LineHeight(viewer);
    return m;
  }

  DictionaryFolder dics_;
  GateFileSystem gate_;
};

TEST_F(ViewerWindowTest, ShowsTheEntryAndOffersItsLinks) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  HWND viewer = OpenFirst(program, "head");
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(WindowText(viewer), "head");
  EXPECT_EQ(GetWindow(viewer, GW_OWNER), program.main());
  const LONG style = GetWindowLongA(viewer, GWL_STYLE);
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX),
            WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX);
  HWND text_box = GetDlgItem(viewer, IDC_VIEWER_TEXT);
  ASSERT_NE(text_box, nullptr);
  EXPECT_EQ(ClassName(text_box), "Edit");
  EXPECT_TRUE(GetWindowLongA(text_box, GWL_STYLE) & ES_READONLY);
  EXPECT_EQ(WindowText(text_box), Sjis("#head\r\n        first line\r\n        ★banana\r\n"
                                       "        →not a link\r\n        ◆cherry\r\n"));

  // Separator, the two link commands; then separator, the search for what
  // links here.
  HMENU menu = GetSystemMenu(viewer, FALSE);
  const int n = GetMenuItemCount(menu) - 2;
  ASSERT_GE(n, 3);
  EXPECT_EQ(GetMenuItemID(menu, n - 2), 500u);
  EXPECT_EQ(GetMenuItemID(menu, n - 1), 501u);
  char label[64] = "";
  GetMenuStringA(menu, n - 1, label, sizeof label, MF_BYPOSITION);
  EXPECT_EQ(std::string(label), "cherry");
  EXPECT_TRUE(IsSeparator(menu, n - 3));
  EXPECT_TRUE(IsSeparator(menu, n));
  EXPECT_EQ(GetMenuItemID(menu, n + 1), static_cast<UINT>(IDM_LINKS_HERE));
  GetMenuStringA(menu, n + 1, label, sizeof label, MF_BYPOSITION);
  EXPECT_STREQ(label, texts::kLinksHere);
}

TEST_F(ViewerWindowTest, ThirtyThreeLinkLinesGiveThirtyTwoCommands) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  HWND viewer = OpenFirst(program, "many");
  ASSERT_NE(viewer, nullptr);
  HMENU menu = GetSystemMenu(viewer, FALSE);
  const int n = GetMenuItemCount(menu) - 2;  // before the search for what links here
  EXPECT_EQ(GetMenuItemID(menu, n - 1), 531u);
  EXPECT_EQ(GetMenuItemID(menu, n - 32), 500u);
  EXPECT_TRUE(IsSeparator(menu, n - 33));
  EXPECT_EQ(GetMenuItemID(menu, n + 1), static_cast<UINT>(IDM_LINKS_HERE));
}

TEST_F(ViewerWindowTest, IsSizedForItsRowsAtMostMxL) {
  struct Case {
    std::uint32_t MxL;
    std::uint32_t rows;  // 5 lines shown, plus the empty row below them
  } cases[] = {{0, 6}, {3, 3}, {4294967295u, 6}};
  for (const Case& c : cases) {
    Settings settings = dics_.SearchSettings();
    settings.MxL = c.MxL;
    ProgramDriver program(gate_, settings);
    HWND viewer = OpenFirst(program, "head");
    ASSERT_NE(viewer, nullptr);
    ViewerMetrics m = Metrics(viewer);
    RECT main_rect{};
    GetWindowRect(program.main(), &main_rect);
    RECT r{};
    GetWindowRect(viewer, &r);
    EXPECT_EQ(r.right - r.left, m.extra_width + 40 * m.line_height) << c.MxL;
    EXPECT_EQ(r.bottom - r.top, m.extra_height + static_cast<int>(c.rows) * m.line_height) << c.MxL;
    EXPECT_EQ(r.left, main_rect.left + GetSystemMetrics(SM_CXDLGFRAME));
    EXPECT_EQ(r.top, main_rect.top + GetSystemMetrics(SM_CYCAPTION));
    // The text box fills the client area.
    RECT client{}, box{};
    GetClientRect(viewer, &client);
    GetClientRect(GetDlgItem(viewer, IDC_VIEWER_TEXT), &box);
    GetWindowRect(GetDlgItem(viewer, IDC_VIEWER_TEXT), &box);
    EXPECT_EQ(box.right - box.left, client.right);
    EXPECT_EQ(box.bottom - box.top, client.bottom);
  }
}

TEST_F(ViewerWindowTest, ATallEntryKeepsToTheWorkAreaInWholeRows) {
  dics_.Add("t.DIC", Tall().c_str());
  ProgramDriver program(gate_, dics_.SearchSettings());
  HWND viewer = OpenFirst(program, "tall");
  ASSERT_NE(viewer, nullptr);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(program.main(), MONITOR_DEFAULTTOPRIMARY), &info));
  const RECT work = info.rcWork;
  const ViewerMetrics m = Metrics(viewer);
  const int h = m.line_height;
  ASSERT_GT(h, 0);
  RECT r{};
  GetWindowRect(viewer, &r);
  const int height = r.bottom - r.top;
  // Its bottom border on the work area, the rows as many as fit there, whole.
  EXPECT_GE(r.top, work.top);
  EXPECT_LT(r.bottom, work.bottom);
  EXPECT_GE(r.bottom + h, work.bottom);
  EXPECT_EQ((height - m.extra_height) % h, 0) << height;
  EXPECT_LE(r.right, work.right);
  EXPECT_EQ(r.right - r.left, m.extra_width + 40 * h);
  // The text box, its scroll bar's lower arrow with it, ends on the work
  // area too.
  RECT box{};
  GetWindowRect(GetDlgItem(viewer, IDC_VIEWER_TEXT), &box);
  EXPECT_LE(box.bottom, work.bottom);
}

TEST_F(ViewerWindowTest, SizingSnapsTheDraggedEdgesToWholeSteps) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  HWND viewer = OpenFirst(program, "head");
  ASSERT_NE(viewer, nullptr);
  ViewerMetrics m = Metrics(viewer);
  const int h = m.line_height;
  const int w = m.extra_width + 2 * h * 3 + 5;
  const int ht = m.extra_height + h * 4 + 3;
  struct Case {
    WPARAM edge;
    RECT want;
  } cases[] = {
      {WMSZ_RIGHT, {100, 100, 100 + w - 5, 100 + ht}},
      {WMSZ_LEFT, {105, 100, 100 + w, 100 + ht}},
      {WMSZ_BOTTOM, {100, 100, 100 + w, 100 + ht - 3}},
      {WMSZ_TOPLEFT, {105, 103, 100 + w, 100 + ht}},
      {WMSZ_BOTTOMRIGHT, {100, 100, 100 + w - 5, 100 + ht - 3}},
  };
  for (const Case& c : cases) {
    RECT rect{100, 100, 100 + w, 100 + ht};
    SendMessageA(viewer, WM_SIZING, c.edge, reinterpret_cast<LPARAM>(&rect));
    EXPECT_EQ(rect.left, c.want.left) << c.edge;
    EXPECT_EQ(rect.top, c.want.top) << c.edge;
    EXPECT_EQ(rect.right, c.want.right) << c.edge;
    EXPECT_EQ(rect.bottom, c.want.bottom) << c.edge;
  }
}

TEST_F(ViewerWindowTest, LinkCommandSearchesForItsTargetUnlessASearchRuns) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  HWND viewer = OpenFirst(program, "head");
  ASSERT_NE(viewer, nullptr);
  SendMessageA(viewer, WM_SYSCOMMAND, 501, 0);
  program.RunOnUi([] {});
  EXPECT_EQ(WindowText(program.item(IDC_TERM_BOX)), "cherry");
  ASSERT_TRUE(program.WaitForSearchEnd());
  EXPECT_EQ(program.Column(0), std::vector<std::string>{"cherry"});

  // A command beyond the links does nothing; so does one during a search.
  SendMessageA(viewer, WM_SYSCOMMAND, 502, 0);
  program.RunOnUi([] {});
  EXPECT_EQ(WindowText(program.item(IDC_TERM_BOX)), "cherry");
  HeldReads held(gate_, "v.DIC");
  program.PressSearch();
  ASSERT_TRUE(gate_.WaitUntilHeld(std::chrono::seconds(10)));
  SendMessageA(viewer, WM_SYSCOMMAND, 500, 0);
  program.RunOnUi([] {});
  EXPECT_EQ(WindowText(program.item(IDC_TERM_BOX)), "cherry");
  gate_.Release();
  ASSERT_TRUE(program.WaitForSearchEnd());
  EXPECT_EQ(program.Column(0), std::vector<std::string>{"cherry"});
}

// The state of `id` in the viewer's window menu as the menu opens, from
// the keyboard (Alt+Space), then the menu dismissed.
UINT MenuStateWhenOpened(ProgramDriver& program, HWND viewer, UINT id) {
  PostMessageA(viewer, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  HWND popup = WaitForWindow(program.ui_thread_id(), "#32768", nullptr);
  if (popup == nullptr) return ~0u;
  UINT state = ~0u;
  program.RunOnUi([&] {
    state = GetMenuState(GetSystemMenu(viewer, FALSE), id, MF_BYCOMMAND);
    EndMenu();
  });
  WaitUntil([&] { return !IsWindowVisible(popup); });
  program.RunOnUi([] {});
  return state;
}

TEST_F(ViewerWindowTest, LinkCommandsAreGreyedWhileASearchWouldRefuseThem) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  HWND viewer = OpenFirst(program, "head");
  ASSERT_NE(viewer, nullptr);
  for (UINT id : {500u, 501u, static_cast<UINT>(IDM_LINKS_HERE)}) {
    EXPECT_EQ(MenuStateWhenOpened(program, viewer, id) & (MF_GRAYED | MF_DISABLED), 0u) << id;
  }
  {
    HeldReads held(gate_, "v.DIC");
    program.PressSearch();
    ASSERT_TRUE(gate_.WaitUntilHeld(std::chrono::seconds(10)));
    for (UINT id : {500u, 501u, static_cast<UINT>(IDM_LINKS_HERE)}) {
      EXPECT_EQ(MenuStateWhenOpened(program, viewer, id) & MF_GRAYED, MF_GRAYED) << id;
    }
    // Stopping: RunFlag is 0 again, but the worker is still there.
    program.PressSearch();
    program.RunOnUi([] {});
    ASSERT_EQ(program.state().session.RunFlag().load(), 0);
    ASSERT_TRUE(program.state().session.WorkerExists());
    EXPECT_EQ(MenuStateWhenOpened(program, viewer, 500) & MF_GRAYED, MF_GRAYED);
  }
  ASSERT_TRUE(program.WaitForSearchEnd());
  for (UINT id : {500u, 501u, static_cast<UINT>(IDM_LINKS_HERE)}) {
    EXPECT_EQ(MenuStateWhenOpened(program, viewer, id) & (MF_GRAYED | MF_DISABLED), 0u) << id;
  }
}

// A key as the viewer's text box gets it, with Ctrl held or not (the UI
// thread's key state, which the box reads).
void PressInViewer(ProgramDriver& program, HWND viewer, WPARAM key, bool ctrl) {
  HWND box = GetDlgItem(viewer, IDC_VIEWER_TEXT);
  program.RunOnUi([&] {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
  });
  PostMessageA(box, WM_KEYDOWN, key, 1);
  PostMessageA(box, WM_KEYUP, key, 1 | (3u << 30));
  program.RunOnUi([] {});
  program.RunOnUi([] {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
  });
}

GUITHREADINFO GuiState(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(thread, &info);
  return info;
}

TEST_F(ViewerWindowTest, CtrlLAndF6GoBackToTheTermBoxWithTheTermSelected) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  std::vector<HWND> viewers = OpenTwo(program);
  ASSERT_EQ(viewers.size(), 2u);
  HWND term = program.item(IDC_TERM_BOX);
  const struct Case {
    WPARAM key;
    bool ctrl;
    bool goes_back;
  } cases[] = {{'L', true, true}, {VK_F6, false, true}, {'L', false, false}};
  for (const Case& c : cases) {
    for (HWND viewer : viewers) {
      program.RunOnUi([&] {
        SetActiveWindow(viewer);
        SetFocus(GetDlgItem(viewer, IDC_VIEWER_TEXT));
        SendMessageA(term, EM_SETSEL, 1, 1);
      });
      ASSERT_EQ(GuiState(program.ui_thread_id()).hwndActive, viewer);
      PressInViewer(program, viewer, c.key, c.ctrl);
      DWORD begin = 0;
      DWORD end = 0;
      SendMessageA(term, EM_GETSEL, reinterpret_cast<WPARAM>(&begin),
                   reinterpret_cast<LPARAM>(&end));
      if (c.goes_back) {
        EXPECT_EQ(GuiState(program.ui_thread_id()).hwndActive, program.main()) << c.key;
        EXPECT_EQ(GuiState(program.ui_thread_id()).hwndFocus, term) << c.key;
        EXPECT_EQ(begin, 0u) << c.key;
        EXPECT_EQ(end, 1u) << c.key;  // all of "e"
      } else {
        EXPECT_EQ(GuiState(program.ui_thread_id()).hwndActive, viewer) << c.key;
        EXPECT_EQ(begin, 1u) << c.key;
      }
      EXPECT_TRUE(IsWindow(viewer));
    }
  }
}

TEST_F(ViewerWindowTest, EscapeClosesThatViewerOnly) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  std::vector<HWND> viewers = OpenTwo(program);
  ASSERT_EQ(viewers.size(), 2u);
  PressInViewer(program, viewers[1], VK_ESCAPE, false);
  program.RunOnUi([] {});
  EXPECT_FALSE(IsWindow(viewers[1]));
  EXPECT_TRUE(IsWindow(viewers[0]));
  EXPECT_TRUE(IsWindow(program.main()));
  // With the focus on the viewer itself rather than its text box, too.
  program.RunOnUi([&] { SetFocus(viewers[0]); });
  PostMessageA(viewers[0], WM_KEYDOWN, VK_ESCAPE, 1);
  program.RunOnUi([] {});
  program.RunOnUi([] {});
  EXPECT_FALSE(IsWindow(viewers[0]));
  EXPECT_TRUE(program.Viewers().empty());
  EXPECT_EQ(program.RowCount(), 2);
}

TEST_F(ViewerWindowTest, CloseCommandClosesOnlyThatViewer) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  std::vector<HWND> viewers = OpenTwo(program);
  ASSERT_EQ(viewers.size(), 2u);
  SendMessageA(viewers[0], WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(viewers[0]));
  EXPECT_TRUE(IsWindow(viewers[1]));
  EXPECT_NE(GetDlgItem(viewers[1], IDC_VIEWER_TEXT), nullptr);
}

// What links to ガッコウ, and what does not: its own headword, a body line.
const char kSchool[] =
    "#ガッコウ (がっこう)\n"
    "        がっこうへ行く\n"
    "        ★ガッコウ\n"
    "#生徒\n"
    "        ★ガッコウ\n"
    "#教室\n"
    "        ガッコウの部屋\n"
    "#先生\n"
    "        ◆ガッコウ (がっこう)\n"
    "#通学\n"
    "        →ガッコウ\n";

// The text box's text as the control holds it (UTF-16).
std::wstring BoxText(HWND viewer) {
  HWND box = GetDlgItem(viewer, IDC_VIEWER_TEXT);
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(box, text.data(), text.size())));
  return text;
}

class ViewerMarksTest : public ViewerWindowTest {
 protected:
  ViewerMarksTest() { dics_.Add("s.DIC", kSchool); }
  // A verb for the dictionary forms' cases.
  void AddVerb() { dics_.Add("t.DIC", "#食べる (たべる)\n        食べた\n"); }

  // The one viewer besides `old`.
  static HWND NewViewer(ProgramDriver& program, HWND old) {
    std::vector<HWND> viewers = program.Viewers();
    if (viewers.size() != 2) return nullptr;
    return viewers[0] == old ? viewers[1] : viewers[0];
  }

  // A search of `term` with `settings`' Txt, Lnk and Fzy, and a viewer of
  // its first row.
  HWND OpenFirstWith(std::unique_ptr<ProgramDriver>& program, Settings settings, const char* term) {
    const Settings base = dics_.SearchSettings();
    std::memcpy(settings.DicDir, base.DicDir, sizeof settings.DicDir);
    program = std::make_unique<ProgramDriver>(gate_, settings);
    return OpenFirst(*program, Sjis(term).c_str());
  }
};

TEST_F(ViewerMarksTest, MarksWhatTheRunMatchedUnderItsRules) {
  AddVerb();
  struct Case {
    const char* name;
    std::int32_t Txt, Lnk, Fzy;
    const char* term;
    // The marked texts in order, each the first of its line (0: the
    // headword line) after the line's first 8 units.
    std::vector<std::pair<int, const wchar_t*>> marked;
    std::int32_t Yom = 0, Dfl = 0;
  } cases[] = {
      // The headword alone, its reading left out.
      {"exact", 0, 0, 0, "ガッコウ", {{0, L"ガッコウ"}}},
      // Body text takes the link line too while targets are not matched.
      {"text", 1, 0, 0, "ガッコウ", {{0, L"ガッコウ"}, {2, L"ガッコウ"}}},
      // Half-width voiced katakana fold to what they match, both bytes of ｶﾞ.
      {"fuzzy", 1, 0, 1, "ｶﾞｯｺｳ", {{0, L"ガッコウ"}, {1, L"がっこう"}, {2, L"ガッコウ"}}},
      {"fuzzy links", 0, 1, 1, "ｶﾞｯｺｳ", {{0, L"ガッコウ"}, {2, L"ガッコウ"}}},
      // The reading too, apart from the head; a dictionary form marks the
      // head or reading it equals, whole.
      {"readings", 0, 0, 1, "ｶﾞｯｺｳ", {{0, L"ガッコウ"}, {0, L"がっこう"}}, 1, 0},
      {"a form equal to the head", 0, 0, 0, "食べた", {{0, L"食べる"}}, 0, 1},
      {"a form equal to the reading", 0, 0, 0, "たべた", {{0, L"たべる"}}, 1, 1},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.Txt = c.Txt;
    settings.Lnk = c.Lnk;
    settings.Fzy = c.Fzy;
    settings.Yom = c.Yom;
    settings.Dfl = c.Dfl;
    std::unique_ptr<ProgramDriver> program;
    HWND viewer = OpenFirstWith(program, settings, c.term);
    ASSERT_NE(viewer, nullptr) << c.name;
    const std::wstring text = BoxText(viewer);
    std::vector<MarkRange> want;
    for (const auto& [line, word] : c.marked) {
      std::size_t from = 0;
      for (int n = 0; n < line; ++n) from = text.find(L"\r\n", from) + 2;
      const std::size_t at =
          text.find(word, line == 0 ? (want.empty() ? 0 : want.back().end) : from + 8);
      ASSERT_NE(at, std::wstring::npos) << c.name;
      want.push_back({at, at + std::wcslen(word)});
    }
    std::vector<MarkRange> got;
    program->RunOnUi([&] { got = MarksOf(GetDlgItem(viewer, IDC_VIEWER_TEXT)); });
    EXPECT_EQ(got, want) << c.name;
  }
}

// A row found through a dictionary form names it in the list's info tip,
// after what the tip held (the label the list cut, if it did), and the status
// line's summary names the forms that found rows.
TEST_F(ViewerMarksTest, InfoTipAndSummaryNameTheFormThatFoundARow) {
  AddVerb();
  struct Case {
    std::int32_t Yom, Dfl;
    const char* term;
    const wchar_t* why;  // empty: no form found the row
  } cases[] = {
      {1, 0, "がっこう", L""},
      {0, 1, "食べた", L"食べる ← 食べた (た)"},
      {1, 1, "たべた", L"たべる ← たべた (た)"},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.Yom = c.Yom;
    settings.Dfl = c.Dfl;
    ProgramDriver program(gate_, [&] {
      const Settings base = dics_.SearchSettings();
      std::memcpy(settings.DicDir, base.DicDir, sizeof settings.DicDir);
      return settings;
    }());
    ASSERT_TRUE(program.Search(Sjis(c.term)));
    ASSERT_EQ(program.RowCount(), 1) << c.term;
    std::string why(64, '\0');
    why.resize(static_cast<std::size_t>(WideCharToMultiByte(932, 0, c.why, -1, why.data(),
                                                            static_cast<int>(why.size()), nullptr,
                                                            nullptr) -
                                        1));
    constexpr int kTipBytes = 1024;  // what the list view's buffer holds
    for (const std::string held : {"", "label"}) {
      char buffer[kTipBytes] = "";
      std::memcpy(buffer, held.c_str(), held.size() + 1);
      NMLVGETINFOTIPA tip{};
      tip.hdr.hwndFrom = program.item(IDC_RESULT_LIST);
      tip.hdr.idFrom = IDC_RESULT_LIST;
      tip.hdr.code = LVN_GETINFOTIPA;
      tip.pszText = buffer;
      tip.cchTextMax = kTipBytes;
      tip.iItem = 0;
      SendMessageA(program.main(), WM_NOTIFY, IDC_RESULT_LIST, reinterpret_cast<LPARAM>(&tip));
      const std::string want_tip = why.empty() ? held : held.empty() ? why : held + "\r\n" + why;
      EXPECT_EQ(std::string(buffer), want_tip) << c.term;
    }
    const std::wstring summary = StatusPart(program.item(IDC_STATUS_LINE), 1);
    const std::wstring end = *c.why == L'\0' ? L"秒" : L"秒 \u00B7 " + std::wstring(c.why);
    EXPECT_TRUE(summary.size() >= end.size() &&
                summary.compare(summary.size() - end.size(), end.size(), end) == 0)
        << c.term;
  }
}

TEST_F(ViewerMarksTest, MarksArePaintedBehindTheirCharactersOnly) {
  Settings settings;
  settings.Fzy = 1;
  std::unique_ptr<ProgramDriver> program;
  HWND viewer = OpenFirstWith(program, settings, "ｶﾞｯｺｳ");
  ASSERT_NE(viewer, nullptr);
  HWND box = GetDlgItem(viewer, IDC_VIEWER_TEXT);
  // The share of a character's cell in the marks' colour, as painted.
  auto marked_share = [&](std::size_t i) {
    double share = 0;
    program->RunOnUi([&] {
      RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      LRESULT at = SendMessageW(box, EM_POSFROMCHAR, i, 0);
      LRESULT next = SendMessageW(box, EM_POSFROMCHAR, i + 1, 0);
      const int x = LOWORD(at), y = HIWORD(at), w = LOWORD(next) - x;
      const int h = LineHeight(viewer);
      HDC dc = GetDC(box);
      int hits = 0;
      for (int dy = 0; dy < h; ++dy) {
        for (int dx = 0; dx < w; ++dx) hits += GetPixel(dc, x + dx, y + dy) == kMarkBackground;
      }
      ReleaseDC(box, dc);
      share = w > 0 && h > 0 ? static_cast<double>(hits) / (w * h) : 0;
    });
    return share;
  };
  // "#ガッコウ (がっこう)": the mark covers ガ and ウ, neither "#" nor the reading.
  EXPECT_GT(marked_share(1), 0.5);
  EXPECT_GT(marked_share(4), 0.5);
  EXPECT_EQ(marked_share(0), 0);
  EXPECT_EQ(marked_share(7), 0);
}

TEST_F(ViewerMarksTest, SearchForWhatLinksHereListsTheLinkingEntries) {
  Settings settings;
  settings.Txt = 1;  // left as the user set it, and not applied to the run
  std::unique_ptr<ProgramDriver> program;
  HWND viewer = OpenFirstWith(program, settings, "ガッコウ");
  ASSERT_NE(viewer, nullptr);
  ASSERT_EQ(WindowText(viewer), Sjis("ガッコウ (がっこう)"));
  SendMessageA(viewer, WM_SYSCOMMAND, IDM_LINKS_HERE, 0);
  program->RunOnUi([] {});
  // The headword without its reading.
  EXPECT_EQ(WindowText(program->item(IDC_TERM_BOX)), Sjis("ガッコウ"));
  ASSERT_TRUE(program->WaitForSearchEnd());
  // The entry itself links to its headword; the body line of 教室 lists nothing.
  EXPECT_EQ(program->Column(0), (std::vector<std::string>{Sjis("ガッコウ (がっこう)"), Sjis("生徒"),
                                                          Sjis("先生"), Sjis("通学")}));
  EXPECT_EQ(IsDlgButtonChecked(program->main(), IDC_TXT_CHECK), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(program->main(), IDC_LNK_CHECK), BST_UNCHECKED);
  EXPECT_EQ(program->SettingsNow().Txt, 1);
  EXPECT_EQ(program->SettingsNow().Lnk, 0);

  // A viewer of such a row marks the link target alone, its reading left out.
  program->SelectRows({2});
  SendMessageA(program->main(), WM_COMMAND, IDM_OPEN, 0);
  HWND linking = NewViewer(*program, viewer);
  ASSERT_NE(linking, nullptr);
  ASSERT_EQ(WindowText(linking), Sjis("先生"));
  const std::wstring text = BoxText(linking);
  const std::size_t at = text.find(L"ガッコウ");
  std::vector<MarkRange> got;
  program->RunOnUi([&] { got = MarksOf(GetDlgItem(linking, IDC_VIEWER_TEXT)); });
  EXPECT_EQ(got, (std::vector<MarkRange>{{at, at + 4}}));

  // Refused while a search exists, like a link command.
  HeldReads held(gate_, "s.DIC");
  SetWindowTextA(program->item(IDC_TERM_BOX), "x");
  program->PressSearch();
  ASSERT_TRUE(gate_.WaitUntilHeld(std::chrono::seconds(10)));
  SendMessageA(viewer, WM_SYSCOMMAND, IDM_LINKS_HERE, 0);
  program->RunOnUi([] {});
  EXPECT_EQ(WindowText(program->item(IDC_TERM_BOX)), "x");
  gate_.Release();
  ASSERT_TRUE(program->WaitForSearchEnd());
}

// Regression: after a links-back search the term box held the word and the
// list other words, and nothing said so; Search then gave other rows. The
// summary says "リンク元" first, and Search repeats the links-back search
// until the term is edited.
TEST_F(ViewerMarksTest, LinksBackRunSaysWhatItIsAndSearchRepeatsItUntilAnEdit) {
  Settings settings;
  settings.Txt = 1;
  std::unique_ptr<ProgramDriver> program;
  HWND viewer = OpenFirstWith(program, settings, "ガッコウ");
  ASSERT_NE(viewer, nullptr);
  HWND status = program->item(IDC_STATUS_LINE);
  EXPECT_EQ(StatusPart(status, 1).rfind(L"リンク元", 0), std::wstring::npos);
  const std::vector<std::string> links_back{Sjis("ガッコウ (がっこう)"), Sjis("生徒"), Sjis("先生"),
                                            Sjis("通学")};
  // The summary of the run `start` begins.
  auto summary_of = [&](const std::function<void()>& start) {
    start();
    program->RunOnUi([] {});
    EXPECT_TRUE(program->WaitForSearchEnd());
    EXPECT_TRUE(WaitUntil([&] { return !StatusPart(status, 1).empty(); }));
    return StatusPart(status, 1);
  };
  std::wstring summary =
      summary_of([&] { SendMessageA(viewer, WM_SYSCOMMAND, IDM_LINKS_HERE, 0); });
  EXPECT_EQ(program->Column(0), links_back);
  EXPECT_EQ(summary.rfind(L"リンク元 \u00B7 4件 \u00B7 3/3ファイル", 0), 0u) << summary.size();

  // Search again: the same search, said the same way.
  summary = summary_of([&] { program->PressSearch(); });
  EXPECT_EQ(program->Column(0), links_back);
  EXPECT_EQ(summary.rfind(L"リンク元 \u00B7 ", 0), 0u);

  // An edit, even to the same word, makes it an ordinary search again: the
  // body text of 教室 holds the word too.
  SetWindowTextA(program->item(IDC_TERM_BOX), Sjis("ガッコウ").c_str());
  summary = summary_of([&] { program->PressSearch(); });
  const std::vector<std::string> rows = program->Column(0);
  EXPECT_NE(std::find(rows.begin(), rows.end(), Sjis("教室")), rows.end());
  EXPECT_EQ(summary.rfind(L"5件 \u00B7 ", 0), 0u);
}

TEST_F(ViewerMarksTest, AViewerWithoutAnEntryOffersNoSearch) {
  std::unique_ptr<ProgramDriver> program;
  HWND viewer = OpenFirstWith(program, Settings(), "ガッコウ");
  ASSERT_NE(viewer, nullptr);
  const int with_entry = GetMenuItemCount(GetSystemMenu(viewer, FALSE));
  // The file is gone by the time the next viewer reads it.
  program->SelectRows({0});
  ASSERT_TRUE(DeleteFileA((dics_.path() + "s.DIC").c_str()));
  SendMessageA(program->main(), WM_COMMAND, IDM_OPEN, 0);
  HWND empty = NewViewer(*program, viewer);
  ASSERT_NE(empty, nullptr);
  // No separator and no link commands: the window menu as the system made it.
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(empty, FALSE)), with_entry - 4);
  SendMessageA(empty, WM_SYSCOMMAND, IDM_LINKS_HERE, 0);
  program->RunOnUi([] {});
  EXPECT_EQ(WindowText(program->item(IDC_TERM_BOX)), Sjis("ガッコウ"));
  EXPECT_FALSE(program->state().session.WorkerExists());
}

}  // namespace
}  // namespace zek::win32::testing
