// The preview beside the result list: the window menu's "プレビュー(&P)",
// the pane showing the focused row's entry as its viewer shows it, its link
// commands, the divider, the list's columns in a wider list and the viewers
// placed beside the main window.
// The system headers need <windows.h> before them.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>
// clang-format on

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/win32/main_window.h"
#include "app/win32/resource_ids.h"
#include "app/win32/texts.h"
#include "app/win32/viewer_marks.h"
#include "app/win32/wide_text.h"
#include "frontend/ui_arithmetic.h"
#include "platform/default_file_system.h"
#include "tests/win32/program_driver.h"

namespace zek::win32::testing {
namespace {

const char kWords[] =
    "#竜仙橋 (りゅうせんばし)\n"
    "        竜の棲む橋\n"
    "        ★竜仙\n"
    "#竜仙\n"
    "        a name of 竜\n";

// A file whose path no template-wide column holds.
const char kLongName[] = "a_dictionary_file_with_a_name_far_longer_than_its_column.DIC";

std::wstring TextOf(HWND box) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
  return text;
}

RECT Outer(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

int Width(const RECT& r) { return r.right - r.left; }

int ColumnWidth(HWND list, int column) {
  return static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0));
}

class PreviewPaneTest : public ::testing::Test {
 protected:
  PreviewPaneTest() : gate_(DefaultFileSystem()) { dics_.Add(kLongName, kWords); }

  Settings SearchSettings() const {
    Settings settings = dics_.SearchSettings();
    settings.Txt = 1;  // body lines match too, so the marks are more than the headword's
    return settings;
  }

  static void Key(ProgramDriver& program, WPARAM key) {
    HWND list = program.item(IDC_RESULT_LIST);
    program.RunOnUi([&] { SetFocus(list); });
    SendMessageA(list, WM_KEYDOWN, key, 0);
    SendMessageA(list, WM_KEYUP, key, 0);
    program.RunOnUi([] {});
  }

  // The viewer of the selected row: its text box.
  static HWND OpenSelected(ProgramDriver& program) {
    SendMessageA(program.main(), WM_COMMAND, IDM_OPEN, 0);
    std::vector<HWND> viewers = program.Viewers();
    return viewers.empty() ? nullptr : GetDlgItem(viewers.back(), IDC_VIEWER_TEXT);
  }

  DictionaryFolder dics_;
  GateFileSystem gate_;
};

TEST_F(PreviewPaneTest, OnWidensTheWindowAndOffGivesTheTemplatesBack) {
  ProgramDriver program(gate_, SearchSettings());
  HWND list = program.item(IDC_RESULT_LIST);
  const RECT window = Outer(program.main());
  const RECT list_box = Outer(list);
  const int word = ColumnWidth(list, 0);
  const int file = ColumnWidth(list, 1);
  EXPECT_EQ(program.item(IDC_PREVIEW_PANE), nullptr);

  SendMessageA(program.main(), WM_SYSCOMMAND, IDM_PREVIEW, 0);
  HWND pane = program.item(IDC_PREVIEW_PANE);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(program.SettingsNow().Prv, 1);
  EXPECT_GT(Width(Outer(program.main())), Width(window));
  // Right of the list, which keeps its place and size.
  EXPECT_EQ(Outer(list).left, list_box.left);
  EXPECT_EQ(Width(Outer(list)), Width(list_box));
  EXPECT_GT(Outer(pane).left, Outer(list).right);
  EXPECT_LE(Outer(pane).right, Outer(program.main()).right);

  SendMessageA(program.main(), WM_SYSCOMMAND, IDM_PREVIEW, 0);
  EXPECT_EQ(program.item(IDC_PREVIEW_PANE), nullptr);
  EXPECT_EQ(program.SettingsNow().Prv, 0);
  const RECT back = Outer(program.main());
  EXPECT_EQ(Width(back), Width(window));
  EXPECT_EQ(back.bottom - back.top, window.bottom - window.top);
  EXPECT_EQ(Width(Outer(list)), Width(list_box));
  EXPECT_EQ(ColumnWidth(list, 0), word);
  EXPECT_EQ(ColumnWidth(list, 1), file);
}

TEST_F(PreviewPaneTest, ShowsTheFocusedRowAsItsViewerDoesAndFollowsTheKeys) {
  Settings settings = SearchSettings();
  settings.Prv = 1;  // as the setting stored it
  ProgramDriver program(gate_, settings);
  HWND pane = program.item(IDC_PREVIEW_PANE);
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(program.Search(Sjis("竜")));
  ASSERT_EQ(program.RowCount(), 2);
  EXPECT_EQ(TextOf(pane), L"");

  for (WPARAM key : {VK_HOME, VK_DOWN}) {
    Key(program, key);
    const int row = program.FocusedRow();
    ASSERT_EQ(row, key == VK_HOME ? 0 : 1);
    HWND viewer = OpenSelected(program);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(TextOf(pane), TextOf(viewer)) << row;
    std::vector<MarkRange> pane_marks, viewer_marks;
    program.RunOnUi([&] {
      pane_marks = MarksOf(pane);
      viewer_marks = MarksOf(viewer);
    });
    EXPECT_FALSE(pane_marks.empty()) << row;
    EXPECT_EQ(pane_marks, viewer_marks) << row;
    // The pane's font is the viewer's.
    LOGFONTA pane_font{}, viewer_font{};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(pane, WM_GETFONT, 0, 0)), sizeof pane_font,
               &pane_font);
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(viewer, WM_GETFONT, 0, 0)), sizeof viewer_font,
               &viewer_font);
    EXPECT_STREQ(pane_font.lfFaceName, viewer_font.lfFaceName);
    EXPECT_EQ(pane_font.lfHeight, viewer_font.lfHeight);
    SendMessageA(GetParent(viewer), WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  // A click on a row: the pane follows the pointer too.
  HWND list = program.item(IDC_RESULT_LIST);
  RECT first{};
  first.left = LVIR_LABEL;
  SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  const LPARAM at = MAKELPARAM(first.left + 4, (first.top + first.bottom) / 2);
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(list, WM_LBUTTONUP, 0, at);
  program.RunOnUi([] {});
  EXPECT_EQ(program.FocusedRow(), 0);
  EXPECT_EQ(TextOf(pane).rfind(L"#" + WideFromUtf8("竜仙橋"), 0), 0u) << TextOf(pane).size();

  // A new search empties the pane with the list.
  ASSERT_TRUE(program.Search(Sjis("竜仙橋")));
  EXPECT_EQ(TextOf(pane), L"");
}

// The pane draws its marks as the rich edit control's own formats: every
// character the marks hold, and only those, on the mark colour, also past
// the line breaks the control keeps as one character.
TEST_F(PreviewPaneTest, ThePaneColoursExactlyTheMarkedCharacters) {
  Settings settings = SearchSettings();
  settings.Prv = 1;
  ProgramDriver program(gate_, settings);
  HWND pane = program.item(IDC_PREVIEW_PANE);
  ASSERT_TRUE(IsRichEdit(pane));
  ASSERT_TRUE(program.Search(Sjis("竜")));
  for (WPARAM key : {VK_HOME, VK_DOWN, VK_HOME}) {
    Key(program, key);
    const std::wstring text = TextOf(pane);
    std::vector<MarkRange> marks;
    std::wstring marked, coloured;
    program.RunOnUi([&] {
      marks = MarksOf(pane);
      LONG place = 0;  // the control's own count
      for (std::size_t unit = 0; unit < text.size(); ++unit, ++place) {
        if (text[unit] == L'\r' && unit + 1 < text.size() && text[unit + 1] == L'\n') ++unit;
        bool in_mark = false;
        for (const MarkRange& r : marks) in_mark = in_mark || (unit >= r.begin && unit < r.end);
        if (in_mark) marked += text[unit];
        SendMessageW(pane, EM_SETSEL, static_cast<WPARAM>(place), place + 1);
        CHARFORMAT2W format{};
        format.cbSize = sizeof format;
        SendMessageW(pane, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        if ((format.dwEffects & CFE_AUTOBACKCOLOR) == 0 && format.crBackColor == kMarkBackground) {
          coloured += text[unit];
        }
      }
      SendMessageW(pane, EM_SETSEL, 0, 0);
    });
    ASSERT_GE(marks.size(), 2u) << key;  // the headword's and a body line's
    EXPECT_EQ(marked, std::wstring(marks.size(), WideFromUtf8("竜")[0])) << key;
    EXPECT_EQ(coloured, marked) << key;
  }
}

// The pane's text is copied as a viewer's is: the selection, line breaks
// and all, as Unicode text.
TEST_F(PreviewPaneTest, CopyTakesThePanesSelection) {
  Settings settings = SearchSettings();
  settings.Prv = 1;
  ProgramDriver program(gate_, settings);
  HWND pane = program.item(IDC_PREVIEW_PANE);
  ASSERT_TRUE(program.Search(Sjis("竜仙橋")));
  Key(program, VK_HOME);
  const std::wstring text = TextOf(pane);
  ASSERT_NE(text.find(L"\r\n"), std::wstring::npos);
  std::wstring copied = L"(none)";
  program.RunOnUi([&] {
    SendMessageW(pane, EM_SETSEL, 0, -1);
    SendMessageW(pane, WM_COPY, 0, 0);
    if (!OpenClipboard(nullptr)) return;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) copied = p;
      GlobalUnlock(data);
    }
    CloseClipboard();
  });
  EXPECT_EQ(copied, text);
}

// An entry taller than the pane is shown from its top, whatever was shown
// before it.
TEST_F(PreviewPaneTest, ATallEntryIsShownFromItsTop) {
  std::string tall = "#tall\n";
  for (int i = 0; i < 80; ++i) tall += "        line " + std::to_string(i) + "\n";
  dics_.Add("t.DIC", (tall + "#tallest\n        short\n").c_str());
  Settings settings = SearchSettings();
  settings.Prv = 1;
  ProgramDriver program(gate_, settings);
  HWND pane = program.item(IDC_PREVIEW_PANE);
  ASSERT_TRUE(program.Search("tall"));
  ASSERT_EQ(program.Column(0), (std::vector<std::string>{"tall", "tallest"}));
  for (WPARAM key : {VK_END, VK_HOME, VK_END, VK_HOME}) {
    Key(program, key);
    EXPECT_EQ(SendMessageW(pane, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << key;
  }
  EXPECT_GT(SendMessageW(pane, EM_GETLINECOUNT, 0, 0), 80);
}

// Config's font chooser sets the viewer font: the pane takes it at once.
TEST_F(PreviewPaneTest, ThePaneTakesTheFontConfigSets) {
  Settings settings = SearchSettings();
  settings.Prv = 1;
  settings.FntSize = 12;
  ProgramDriver program(gate_, settings);
  HWND pane = program.item(IDC_PREVIEW_PANE);
  ASSERT_NE(pane, nullptr);
  auto height = [](HWND box) {
    LOGFONTA font{};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(box, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font.lfHeight;
  };
  const LONG before = height(pane);
  PostMessageA(program.main(), WM_COMMAND, IDC_CONFIG_BUTTON, 0);
  HWND dialog = WaitForWindow(program.ui_thread_id(), "#32770",
                              Sjis("ツヌギ単語検索ユーティリティの設定").c_str());
  ASSERT_NE(dialog, nullptr);
  PostMessageA(dialog, WM_COMMAND, IDC_FONT_BUTTON, 0);
  HWND chooser = WaitForOwnedDialog(dialog);
  ASSERT_NE(chooser, nullptr);
  constexpr int kSizeBox = 0x472;  // cmb3
  HWND size = GetDlgItem(chooser, kSizeBox);
  SendMessageA(size, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("24"));
  SendMessageA(chooser, WM_COMMAND, MAKEWPARAM(kSizeBox, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(size));
  PostMessageA(chooser, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(chooser); }));
  EXPECT_EQ(program.SettingsNow().FntSize, 24);
  SendMessageA(dialog, WM_COMMAND, IDC_CFG_OK, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
  program.RunOnUi([] {});
  EXPECT_LT(height(pane), before);  // taller: heights are negative point sizes
  program.SelectRows({});
  ASSERT_TRUE(program.Search(Sjis("竜仙橋")));
  program.SelectRows({0});
  HWND viewer = OpenSelected(program);
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(height(pane), height(viewer));
}

TEST_F(PreviewPaneTest, ThePanesLinkCommandsSearchAsAViewersDo) {
  Settings settings = SearchSettings();
  settings.Prv = 1;
  ProgramDriver program(gate_, settings);
  ASSERT_TRUE(program.Search(Sjis("竜仙橋")));
  Key(program, VK_HOME);
  // The entry's one "★" line: command 500. The command posts its search.
  PostMessageA(program.main(), WM_COMMAND, kFirstLinkCommand, 0);
  program.RunOnUi([] {});
  program.RunOnUi([] {});
  ASSERT_TRUE(program.WaitForSearchEnd());
  EXPECT_EQ(WindowText(program.item(IDC_TERM_BOX)), Sjis("竜仙"));
  ASSERT_EQ(program.Column(0),
            (std::vector<std::string>{Sjis("竜仙橋 (りゅうせんばし)"), Sjis("竜仙")}));

  Key(program, VK_END);
  PostMessageA(program.main(), WM_COMMAND, IDM_LINKS_HERE, 0);
  program.RunOnUi([] {});
  program.RunOnUi([] {});
  ASSERT_TRUE(program.WaitForSearchEnd());
  // What links to 竜仙: the entry whose link line names it.
  EXPECT_EQ(program.Column(0), std::vector<std::string>{Sjis("竜仙橋 (りゅうせんばし)")});
}

TEST_F(PreviewPaneTest, TheDividerWidensTheListWhoseFileColumnTakesTheRest) {
  Settings settings = SearchSettings();
  ProgramDriver program(gate_, settings);
  ASSERT_TRUE(program.Search(Sjis("竜仙橋")));
  HWND list = program.item(IDC_RESULT_LIST);
  // At the template's width the path is the list's as ever: whole.
  const std::string path = program.RowText(0, 1);
  EXPECT_EQ(path.size() - path.rfind(kLongName), sizeof kLongName - 1) << path;
  const int word = ColumnWidth(list, 0);

  SendMessageA(program.main(), WM_SYSCOMMAND, IDM_PREVIEW, 0);
  RECT box = Outer(list);
  MapWindowPoints(nullptr, program.main(), reinterpret_cast<POINT*>(&box), 2);
  const int y = (box.top + box.bottom) / 2;
  const int from = box.right + 2;
  constexpr int kDrag = 120;
  SendMessageA(program.main(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, y));
  SendMessageA(program.main(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from + kDrag, y));
  SendMessageA(program.main(), WM_LBUTTONUP, 0, MAKELPARAM(from + kDrag, y));
  EXPECT_EQ(Width(Outer(list)), box.right - box.left + kDrag);
  EXPECT_GT(Outer(program.item(IDC_PREVIEW_PANE)).left, Outer(list).right);

  RECT client{};
  GetClientRect(list, &client);
  EXPECT_EQ(ColumnWidth(list, 0), word);
  EXPECT_EQ(ColumnWidth(list, 1), client.right - word - GetSystemMetrics(SM_CXVSCROLL) +
                                      ((GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL) != 0
                                           ? GetSystemMetrics(SM_CXVSCROLL)
                                           : 0));
  // Cut, the path shows its end: "…" and the file's name.
  const std::string shown = program.RowText(0, 1);
  EXPECT_EQ(shown.rfind(texts::kEllipsis, 0), 0u) << shown;
  EXPECT_LT(shown.size(), path.size());
  EXPECT_EQ(path.substr(path.size() - (shown.size() - 2)), shown.substr(2));
}

TEST_F(PreviewPaneTest, AViewerOpensBesideTheMainWindowWhileThePreviewIsOn) {
  Settings settings = SearchSettings();
  settings.Prv = 1;
  ProgramDriver program(gate_, settings);
  ASSERT_TRUE(program.Search(Sjis("竜仙橋")));
  program.SelectRows({0});
  HWND viewer = OpenSelected(program);
  ASSERT_NE(viewer, nullptr);
  const RECT shown = Outer(GetParent(viewer));
  const RECT term_box = Outer(program.item(IDC_TERM_BOX));
  RECT overlap{};
  EXPECT_FALSE(IntersectRect(&overlap, &shown, &term_box));
  RECT screen{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
  EXPECT_GE(shown.left, screen.left);
  EXPECT_LE(shown.right, screen.right);
}

}  // namespace
}  // namespace zek::win32::testing
