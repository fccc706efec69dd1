// Viewer windows "ZEKWNDTXT": the entry's text and link commands, the size
// and place a viewer is made with, WM_SIZING's snapping, link commands that
// start a search, and the close command.
#include <gtest/gtest.h>

#include <string>

#include "app/win32/resource_ids.h"
#include "app/win32/texts.h"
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

  HMENU menu = GetSystemMenu(viewer, FALSE);
  const int n = GetMenuItemCount(menu);
  ASSERT_GE(n, 3);
  EXPECT_EQ(GetMenuItemID(menu, n - 2), 500u);
  EXPECT_EQ(GetMenuItemID(menu, n - 1), 501u);
  char label[64] = "";
  GetMenuStringA(menu, n - 1, label, sizeof label, MF_BYPOSITION);
  EXPECT_EQ(std::string(label), "cherry");
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  GetMenuItemInfoA(menu, n - 3, TRUE, &info);
  EXPECT_TRUE(info.fType & MFT_SEPARATOR);
}

TEST_F(ViewerWindowTest, ThirtyThreeLinkLinesGiveThirtyTwoCommands) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  HWND viewer = OpenFirst(program, "many");
  ASSERT_NE(viewer, nullptr);
  HMENU menu = GetSystemMenu(viewer, FALSE);
  const int n = GetMenuItemCount(menu);
  EXPECT_EQ(GetMenuItemID(menu, n - 1), 531u);
  EXPECT_EQ(GetMenuItemID(menu, n - 32), 500u);
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  GetMenuItemInfoA(menu, n - 33, TRUE, &info);
  EXPECT_TRUE(info.fType & MFT_SEPARATOR);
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

TEST_F(ViewerWindowTest, CloseCommandClosesOnlyThatViewer) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  ASSERT_TRUE(program.Search("e"));  // head, cherry
  program.SelectRows({0, 1});
  SendMessageA(program.main(), WM_COMMAND, IDM_OPEN, 0);
  std::vector<HWND> viewers = program.Viewers();
  ASSERT_EQ(viewers.size(), 2u);
  SendMessageA(viewers[0], WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(viewers[0]));
  EXPECT_TRUE(IsWindow(viewers[1]));
  EXPECT_NE(GetDlgItem(viewers[1], IDC_VIEWER_TEXT), nullptr);
}

}  // namespace
}  // namespace zek::win32::testing
