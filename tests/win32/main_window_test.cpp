// The main search window "ZEKDLG": its template, its opening state, the
// Search/STOP command with the worker's sent messages, the window-menu
// commands and closing, during a search too; the run summary in the status
// line and the term box's history.
// The system headers need <windows.h> before them.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/win32/resource_ids.h"
#include "app/win32/texts.h"
#include "core/search/messages.h"
#include "frontend/search_session.h"
#include "platform/default_file_system.h"
#include "tests/win32/program_driver.h"

namespace zek::win32::testing {
namespace {

const char kFruit[] =
    "#apple (あっぷる)\n"
    "        a red fruit\n"
    "#banana\n"
    "        yellow\n"
    "#cherry\n"
    "        small\n";

const char kMore[] =
    "#grape\n"
    "        purple\n"
    "#papaya\n"
    "        orange\n";

std::string StatusText(HWND status) {
  char buffer[1024] = "";
  SendMessageA(status, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

HWND Focus(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(thread, &info);
  return info.hwndFocus;
}

// A message box of the UI thread with `caption`: its text, once dismissed.
std::string DismissBox(ProgramDriver& program, const char* caption) {
  HWND box = WaitForWindow(program.ui_thread_id(), "#32770", caption);
  if (box == nullptr) return "(no message box)";
  std::string text = MessageBoxText(box);
  SendMessageA(box, WM_COMMAND, IDOK, 0);
  WaitUntil([&] { return !IsWindow(box); });
  return text;
}

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : gate_(DefaultFileSystem()) {
    dics_.Add("a.DIC", kFruit);
    dics_.Add("b.DIC", kMore);
  }
  Settings SearchSettings() const { return dics_.SearchSettings(); }

  DictionaryFolder dics_;
  GateFileSystem gate_;
};

TEST_F(MainWindowTest, OpensAsTheTemplateSays) {
  Settings settings = SearchSettings();
  settings.Txt = 1;
  settings.Lnk = 0;
  ProgramDriver program(gate_, settings);
  ASSERT_NE(program.main(), nullptr);
  HWND main = program.main();

  EXPECT_EQ(WindowText(main), texts::kMainCaption);
  EXPECT_EQ(IsDlgButtonChecked(main, IDC_TXT_CHECK), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(main, IDC_LNK_CHECK), BST_UNCHECKED);
  EXPECT_EQ(Focus(program.ui_thread_id()), program.item(IDC_TERM_BOX));
  EXPECT_EQ(WindowText(program.item(IDC_SEARCH_BUTTON)), "Search");
  EXPECT_EQ(WindowText(program.item(IDC_CONFIG_BUTTON)), "Config");
  EXPECT_EQ(WindowText(program.item(IDC_TXT_CHECK)), Sjis("＋テキスト(&T)"));
  EXPECT_EQ(WindowText(program.item(IDC_LNK_CHECK)), Sjis("＋逆リンク(&L)"));
  EXPECT_EQ(ClassName(program.item(IDC_RESULT_LIST)), "SysListView32");
  EXPECT_EQ(GetWindowLongA(main, GWL_STYLE) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);

  // Client area and controls in dialog units of the 9-point template font.
  RECT client{};
  GetClientRect(main, &client);
  RECT expected_client{0, 0, 255, 127};
  MapDialogRect(main, &expected_client);
  EXPECT_EQ(client.right, expected_client.right);
  EXPECT_EQ(client.bottom, expected_client.bottom);
  struct Place {
    int id, x, y, w, h;
  } places[] = {{IDC_TERM_BOX, 46, 8, 128, 13},       {IDC_TXT_CHECK, 48, 26, 69, 10},
                {IDC_LNK_CHECK, 122, 26, 69, 10},     {IDC_SEARCH_BUTTON, 198, 7, 50, 14},
                {IDC_CONFIG_BUTTON, 198, 24, 50, 14}, {IDC_RESULT_LIST, 7, 46, 241, 65}};
  for (const Place& p : places) {
    // Windows maps a template's place and size one by one.
    RECT want{p.x, p.y, p.w, p.h};
    MapDialogRect(main, &want);
    want.right += want.left;
    want.bottom += want.top;
    RECT got{};
    GetWindowRect(program.item(p.id), &got);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&got), 2);
    EXPECT_EQ(got.left, want.left) << p.id;
    EXPECT_EQ(got.top, want.top) << p.id;
    EXPECT_EQ(got.right, want.right) << p.id;
    EXPECT_EQ(got.bottom, want.bottom) << p.id;
  }
  // The labels, widened for their mnemonics, show their texts whole on one
  // line; a check box's text follows its box.
  HWND label = GetWindow(program.item(IDC_TERM_BOX), GW_HWNDPREV);
  for (HWND w : {label, program.item(IDC_TXT_CHECK), program.item(IDC_LNK_CHECK)}) {
    HDC dc = GetDC(w);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(w, WM_GETFONT, 0, 0)));
    RECT text{};
    DrawTextA(dc, WindowText(w).c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    RECT room{};
    GetClientRect(w, &room);
    const int box = w == label ? 0 : GetSystemMetrics(SM_CXMENUCHECK) + 4;
    EXPECT_LE(text.right + box, room.right) << WindowText(w);
  }

  // The status line: IdleText in a 9-point font of the default face.
  HWND status = program.item(IDC_STATUS_LINE);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(ClassName(status), "msctls_statusbar32");
  EXPECT_EQ(StatusText(status), kIdleTextCp932);
  auto font = reinterpret_cast<HFONT>(SendMessageA(status, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTA lf{};
  GetObjectA(font, sizeof lf, &lf);
  EXPECT_STREQ(lf.lfFaceName, texts::kDefaultFace);
  HDC dc = GetDC(status);
  EXPECT_EQ(lf.lfHeight, -MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72));
  ReleaseDC(status, dc);
  EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_EQ(lf.lfPitchAndFamily, FIXED_PITCH | FF_ROMAN);
}

TEST_F(MainWindowTest, WindowMenuEndsWithItsCommands) {
  ProgramDriver program(gate_, SearchSettings());
  HMENU menu = GetSystemMenu(program.main(), FALSE);
  const int n = GetMenuItemCount(menu);
  struct Item {
    UINT id;
    const char* text;
  } items[] = {{IDM_CLOSE_ALL, texts::kCloseAll},
               {IDM_MINIMIZE_ALL, texts::kMinimizeAll},
               {IDM_RESTORE_ALL, texts::kRestoreAll},
               {0, nullptr},
               {IDM_ABOUT, texts::kAbout},
               {0, nullptr},
               {IDM_WATCH_CLIPBOARD, texts::kWatchClipboard},
               {IDM_PREVIEW, texts::kPreview}};
  const int count = static_cast<int>(std::size(items));
  ASSERT_GE(n, count);
  EXPECT_STREQ(texts::kRestoreAll, Sjis("すべて元に戻す(&R)").c_str());
  EXPECT_STREQ(texts::kWatchClipboard, Sjis("クリップボードを監視(&W)").c_str());
  EXPECT_STREQ(texts::kPreview, Sjis("プレビュー(&P)").c_str());
  for (int i = 0; i < count; ++i) {
    const int pos = n - count + i;
    if (items[i].text == nullptr) {
      MENUITEMINFOA info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_FTYPE;
      GetMenuItemInfoA(menu, pos, TRUE, &info);
      EXPECT_TRUE(info.fType & MFT_SEPARATOR);
      continue;
    }
    EXPECT_EQ(GetMenuItemID(menu, pos), items[i].id);
    char text[128] = "";
    GetMenuStringA(menu, pos, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, items[i].text);
  }

  PostMessageA(program.main(), WM_SYSCOMMAND, IDM_ABOUT, 0);
  EXPECT_EQ(DismissBox(program, texts::kAboutCaption),
            std::string("ZEK version.") + ZEK_ABOUT_VERSION + "\nCopyright (C) Qo.\n");
}

// Under a window manager that draws the frame (Wine's, with openbox) the
// title bar's menu and Alt+Space are the manager's: the window menu opens on
// the window's surface too, and from the context-menu key outside the list
// and the term box. Its commands run as the title bar's would.
TEST_F(MainWindowTest, WindowMenuOpensOnTheSurfaceAndFromTheKey) {
  ProgramDriver program(gate_, SearchSettings());
  HWND main = program.main();
  HMENU window_menu = GetSystemMenu(main, FALSE);
  // Between the check boxes and the buttons, above the list: no control.
  RECT free_spot{180, 40, 0, 0};
  MapDialogRect(main, &free_spot);
  POINT surface{free_spot.left, free_spot.top};
  ClientToScreen(main, &surface);
  struct Request {
    const char* name;
    HWND from;
    LPARAM point;
  } requests[] = {
      {"right-click on the surface", main, MAKELPARAM(surface.x, surface.y)},
      {"key on the Config button", program.item(IDC_CONFIG_BUTTON), MAKELPARAM(-1, -1)},
      {"key on a check box", program.item(IDC_TXT_CHECK), MAKELPARAM(-1, -1)},
  };
  for (const Request& r : requests) {
    SCOPED_TRACE(r.name);
    PostMessageA(main, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(r.from), r.point);
    HWND popup = WaitForWindow(program.ui_thread_id(), "#32768", nullptr);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0)), window_menu);
    // The platform's items as the template's frame allows them.
    auto state = [&](UINT command) { return GetMenuState(window_menu, command, MF_BYCOMMAND); };
    EXPECT_FALSE(state(SC_MOVE) & MF_GRAYED);
    EXPECT_FALSE(state(SC_CLOSE) & MF_GRAYED);
    for (UINT off : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}) {
      UINT s = state(off);
      EXPECT_TRUE(s == static_cast<UINT>(-1) || (s & MF_GRAYED)) << off;
    }
    RECT at{};
    GetWindowRect(popup, &at);
    POINT want = surface;
    if (r.point == MAKELPARAM(-1, -1)) {
      RECT box{};
      GetWindowRect(r.from, &box);
      want = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    }
    EXPECT_EQ(at.left, want.x);
    EXPECT_EQ(at.top, want.y);
    program.RunOnUi([] { EndMenu(); });
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(popup); }));
  }

  // Chosen from the keyboard, the item above the last two (the check items
  // for the clipboard watch and the preview) is the About box's command.
  PostMessageA(main, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(main),
               MAKELPARAM(surface.x, surface.y));
  HWND popup = WaitForWindow(program.ui_thread_id(), "#32768", nullptr);
  ASSERT_NE(popup, nullptr);
  for (int i = 0; i < 3; ++i) PostMessageA(popup, WM_KEYDOWN, VK_UP, 0);
  PostMessageA(popup, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(DismissBox(program, texts::kAboutCaption),
            std::string("ZEK version.") + ZEK_ABOUT_VERSION + "\nCopyright (C) Qo.\n");

  // The result list keeps its own menu, and the frame keeps the platform's.
  DWORD_PTR result = 1;
  ASSERT_TRUE(SendMessageTimeoutA(main, WM_CONTEXTMENU,
                                  reinterpret_cast<WPARAM>(program.item(IDC_RESULT_LIST)),
                                  MAKELPARAM(-1, -1), SMTO_NORMAL, 3000, &result));
  EXPECT_EQ(
      WaitForWindow(program.ui_thread_id(), "#32768", nullptr, std::chrono::milliseconds(300)),
      nullptr);
}

TEST_F(MainWindowTest, SearchListsTheRowsAndReturnsToIdle) {
  ProgramDriver program(gate_, SearchSettings());
  ASSERT_TRUE(program.Search("a"));
  EXPECT_EQ(program.Column(0),
            (std::vector<std::string>{Sjis("apple (あっぷる)"), "banana", "grape", "papaya"}));
  const std::string a = dics_.path() + "a.DIC";
  const std::string b = dics_.path() + "b.DIC";
  EXPECT_EQ(program.Column(1), (std::vector<std::string>{a, a, b, b}));
  EXPECT_EQ(StatusText(program.item(IDC_STATUS_LINE)), kIdleTextCp932);
  EXPECT_TRUE(IsWindowEnabled(program.item(IDC_TERM_BOX)));
  EXPECT_TRUE(IsWindowEnabled(program.item(IDC_CONFIG_BUTTON)));
  EXPECT_EQ(Focus(program.ui_thread_id()), program.item(IDC_TERM_BOX));

  // A new search empties the list first.
  ASSERT_TRUE(program.Search("cherry"));
  EXPECT_EQ(program.Column(0), std::vector<std::string>{"cherry"});
}

TEST_F(MainWindowTest, EmptyTermIsRefusedAndTheRowsStay) {
  ProgramDriver program(gate_, SearchSettings());
  ASSERT_TRUE(program.Search("an"));
  ASSERT_EQ(program.RowCount(), 1);
  CheckDlgButton(program.main(), IDC_LNK_CHECK, BST_CHECKED);
  SetWindowTextA(program.item(IDC_TERM_BOX), "");
  program.PressSearch();
  EXPECT_EQ(DismissBox(program, kMessageCaption), kEmptyTermCp932);
  EXPECT_EQ(program.RowCount(), 1);
  // The boxes were read all the same.
  EXPECT_EQ(program.SettingsNow().Lnk, 1);

  // Two blanks are a term.
  SetWindowTextA(program.item(IDC_TERM_BOX), "  ");
  program.PressSearch();
  program.RunOnUi([] {});
  EXPECT_TRUE(program.WaitForSearchEnd());
}

TEST_F(MainWindowTest, StopWhileRunningKeepsInputsDisabledUntilTheWorkerEnds) {
  ProgramDriver program(gate_, SearchSettings());
  HeldReads held(gate_, "b.DIC");
  SetWindowTextA(program.item(IDC_TERM_BOX), "a");
  program.PressSearch();
  ASSERT_TRUE(gate_.WaitUntilHeld(std::chrono::seconds(10)));
  HWND button = program.item(IDC_SEARCH_BUTTON);
  EXPECT_TRUE(WaitUntil([&] { return WindowText(button) == kStopCaption; }));
  EXPECT_FALSE(IsWindowEnabled(program.item(IDC_TERM_BOX)));
  EXPECT_FALSE(IsWindowEnabled(program.item(IDC_TXT_CHECK)));
  EXPECT_FALSE(IsWindowEnabled(program.item(IDC_LNK_CHECK)));
  EXPECT_FALSE(IsWindowEnabled(program.item(IDC_CONFIG_BUTTON)));
  EXPECT_TRUE(IsWindowEnabled(button));
  EXPECT_TRUE(IsWindowEnabled(program.item(IDC_RESULT_LIST)));
  ASSERT_TRUE(WaitUntil([&] { return program.RowCount() == 2; }));

  // STOP, and STOP again while it winds down: nothing new starts.
  program.PressSearch();
  program.PressSearch();
  program.RunOnUi([] {});
  EXPECT_EQ(program.state().session.RunFlag().load(), 0);
  EXPECT_EQ(WindowText(button), kStopCaption);
  EXPECT_FALSE(IsWindowEnabled(program.item(IDC_TERM_BOX)));
  gate_.Release();
  ASSERT_TRUE(program.WaitForSearchEnd());
  // The stop came while the held file was being opened. Its first line is
  // listed when the stop is taken after it (the worker had passed the test
  // before the file) and not when a scanner thread opened the file ahead
  // and the worker takes the stop at that test; either is a plain run's
  // answer for some moment of the click. Nothing after that line, ever.
  const std::vector<std::string> rows = program.Column(0);
  const std::vector<std::string> before_b = {Sjis("apple (あっぷる)"), "banana"};
  std::vector<std::string> with_first_line = before_b;
  with_first_line.push_back("grape");
  EXPECT_TRUE(rows == before_b || rows == with_first_line) << ::testing::PrintToString(rows);
  EXPECT_TRUE(IsWindowEnabled(program.item(IDC_TERM_BOX)));
}

// Regression: a click on STOP that reached the window just after the run
// had ended cleared the list and ran the whole search again.
TEST_F(MainWindowTest, LateStopClickStartsNoSearch) {
  ProgramDriver program(gate_, SearchSettings());
  HWND button = program.item(IDC_SEARCH_BUTTON);
  const auto pushed = [&] { return (SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; };
  const auto press = [&] { PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)); };
  // The release clicks inside its handling, which the send waits for.
  const auto release = [&] { SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5)); };
  {
    HeldReads held(gate_, "b.DIC");
    SetWindowTextA(program.item(IDC_TERM_BOX), "a");
    program.PressSearch();
    ASSERT_TRUE(gate_.WaitUntilHeld(std::chrono::seconds(10)));
    ASSERT_TRUE(WaitUntil([&] { return WindowText(button) == kStopCaption; }));
    // The press is made while the button reads STOP and reaches the button
    // only after the run's end: the UI thread meanwhile takes nothing but
    // the worker's sent messages.
    std::atomic<bool> holding_posted{false};
    std::thread late([&] {
      program.RunOnUi([&] {
        holding_posted = true;
        while (program.state().session.WorkerExists() || WindowText(button) != kSearchCaption) {
          MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_SENDMESSAGE);
          MSG msg;
          PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
      });
    });
    ASSERT_TRUE(WaitUntil([&] { return holding_posted.load(); }));
    press();
    gate_.Release();
    late.join();
  }
  ASSERT_TRUE(WaitUntil(pushed));
  ASSERT_EQ(program.RowCount(), 4);
  {
    // A search the click started would be held here, its worker alive.
    HeldReads held(gate_, "b.DIC");
    release();
    EXPECT_FALSE(program.state().session.WorkerExists());
    EXPECT_EQ(program.RowCount(), 4);
    EXPECT_EQ(WindowText(button), kSearchCaption);

    // Once "Search" has been seen for a while, a click searches.
    Sleep(static_cast<DWORD>(kLateStopGrace.count()));
    press();
    ASSERT_TRUE(WaitUntil(pushed));
    release();
    EXPECT_TRUE(program.state().session.WorkerExists());
  }
  EXPECT_TRUE(program.WaitForSearchEnd());
  EXPECT_EQ(program.RowCount(), 4);
}

TEST_F(MainWindowTest, KeysEnterSearchesEscapeDoesNothing) {
  ProgramDriver program(gate_, SearchSettings());
  HWND term = program.item(IDC_TERM_BOX);
  SetWindowTextA(term, "cherry");
  PostMessageA(term, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageA(term, WM_KEYUP, VK_ESCAPE, 0);
  program.RunOnUi([] {});
  EXPECT_TRUE(IsWindow(program.main()));
  EXPECT_EQ(program.RowCount(), 0);
  PostMessageA(program.main(), WM_COMMAND, IDCANCEL, 0);
  PostMessageA(program.main(), WM_CLOSE, 0, 0);
  program.RunOnUi([] {});
  EXPECT_TRUE(IsWindow(program.main()));
  EXPECT_FALSE(program.closed());

  PostMessageA(term, WM_KEYDOWN, VK_RETURN, 0);
  PostMessageA(term, WM_KEYUP, VK_RETURN, 0);
  program.RunOnUi([] {});
  ASSERT_TRUE(program.WaitForSearchEnd());
  EXPECT_EQ(program.Column(0), std::vector<std::string>{"cherry"});
}

// The mnemonic letter of a text, upper case: what follows its "&" (a byte
// no code page 932 character has inside it).
char Mnemonic(const std::string& text) {
  const std::size_t at = text.find('&');
  if (at == std::string::npos || at + 1 >= text.size()) return '\0';
  return static_cast<char>(std::toupper(static_cast<unsigned char>(text[at + 1])));
}

// Alt+S, Alt+T and Alt+L through the dialog's own keyboard handling: the
// label takes the focus to the term box, a check box's letter ticks it.
TEST_F(MainWindowTest, MnemonicsReachTheirControlsAndClashWithNoMenuItem) {
  ProgramDriver program(gate_, SearchSettings());
  HWND main = program.main();
  HWND list = program.item(IDC_RESULT_LIST);
  const struct Case {
    char letter;
    int control;
    UINT ticked;  // the check box's state afterwards
  } cases[] = {{'s', IDC_TERM_BOX, 0},
               {'t', IDC_TXT_CHECK, BST_CHECKED},
               {'l', IDC_LNK_CHECK, BST_CHECKED},
               {'t', IDC_TXT_CHECK, BST_UNCHECKED}};
  for (const Case& c : cases) {
    program.RunOnUi(
        [&] { SendMessageA(main, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE); });
    ASSERT_EQ(Focus(program.ui_thread_id()), list);
    // Alt held: the context bit of the key's message.
    PostMessageA(list, WM_SYSCHAR, static_cast<WPARAM>(c.letter), 1 << 29);
    program.RunOnUi([] {});
    EXPECT_EQ(Focus(program.ui_thread_id()), program.item(c.control)) << c.letter;
    if (c.control != IDC_TERM_BOX) {
      EXPECT_EQ(IsDlgButtonChecked(main, c.control), c.ticked) << c.letter;
    }
  }

  // The labels' letters, and none of the window's menus has one of them.
  std::string labels;
  HWND label = GetWindow(program.item(IDC_TERM_BOX), GW_HWNDPREV);
  ASSERT_EQ(ClassName(label), "Static");
  for (HWND w : {label, program.item(IDC_TXT_CHECK), program.item(IDC_LNK_CHECK)}) {
    labels += Mnemonic(WindowText(w));
  }
  EXPECT_EQ(labels, "STL");
  std::vector<std::string> menu_texts = {texts::kCloseAll, texts::kMinimizeAll, texts::kRestoreAll,
                                         texts::kAbout};
  HMENU popup_menu = LoadMenuA(program.state().instance, texts::kPopupMenu);
  ASSERT_NE(popup_menu, nullptr);
  HMENU popup = GetSubMenu(popup_menu, 0);
  for (int i = 0; i < GetMenuItemCount(popup); ++i) {
    char text[64] = "";
    GetMenuStringA(popup, i, text, sizeof text, MF_BYPOSITION);
    menu_texts.emplace_back(text);
  }
  DestroyMenu(popup_menu);
  for (const std::string& text : menu_texts) {
    EXPECT_EQ(labels.find(Mnemonic(text)), std::string::npos) << text;
  }
}

TEST_F(MainWindowTest, NoDictionaryFileIsTold) {
  zek::testing::TempDir empty;
  Settings settings;
  CopyBounded(settings.DicDir, sizeof settings.DicDir, empty.path());
  ProgramDriver program(gate_, settings);
  SetWindowTextA(program.item(IDC_TERM_BOX), "a");
  program.PressSearch();
  EXPECT_EQ(DismissBox(program, kMessageCaption), kNoDictionaryCp932);
  EXPECT_TRUE(program.WaitForSearchEnd());
  EXPECT_EQ(program.RowCount(), 0);
}

TEST_F(MainWindowTest, ClosingDuringASearchEndsAtOnceAndSavesTheBoxes) {
  Settings settings = SearchSettings();
  settings.Txt = 0;
  ProgramDriver program(gate_, settings);
  CheckDlgButton(program.main(), IDC_TXT_CHECK, BST_CHECKED);
  HeldReads held(gate_, "b.DIC");
  SetWindowTextA(program.item(IDC_TERM_BOX), "a");
  program.PressSearch();
  ASSERT_TRUE(gate_.WaitUntilHeld(std::chrono::seconds(10)));
  // Unticked while the search runs (the box is disabled, so as the system
  // would let a program do it): closing stores the box as it stands.
  CheckDlgButton(program.main(), IDC_LNK_CHECK, BST_CHECKED);

  ASSERT_TRUE(program.Close());
  EXPECT_TRUE(program.state().session.WorkerExists());
  EXPECT_FALSE(IsWindow(program.main()));
  EXPECT_EQ(program.state().session.RunFlag().load(), 0);
  EXPECT_EQ(program.state().settings.Txt, 1);
  EXPECT_EQ(program.state().settings.Lnk, 1);
  gate_.Release();
  // The worker winds down without a window to talk to.
  EXPECT_TRUE(WaitUntil([&] { return !program.state().session.WorkerExists(); }));
}

TEST_F(MainWindowTest, SweepViewersMinimisesThenClosesThisProgramsViewers) {
  ProgramDriver program(gate_, SearchSettings());
  ASSERT_TRUE(program.Search("a"));
  program.SelectRows({0, 1, 2});
  SendMessageA(program.main(), WM_COMMAND, IDM_OPEN, 0);
  std::vector<HWND> viewers = program.Viewers();
  ASSERT_EQ(viewers.size(), 3u);

  SendMessageA(program.main(), WM_SYSCOMMAND, IDM_MINIMIZE_ALL, 0);
  for (HWND v : viewers) EXPECT_TRUE(IsIconic(v));
  EXPECT_EQ(program.Viewers().size(), 3u);
  EXPECT_FALSE(IsIconic(program.main()));

  // Restored all at once, each to its place and size; one restored by hand
  // before stays as it is.
  std::vector<RECT> places;
  for (HWND v : viewers) {
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    GetWindowPlacement(v, &p);
    places.push_back(p.rcNormalPosition);
  }
  SendMessageA(viewers[1], WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_FALSE(IsIconic(viewers[1]));
  SendMessageA(program.main(), WM_SYSCOMMAND, IDM_RESTORE_ALL, 0);
  for (std::size_t i = 0; i < viewers.size(); ++i) {
    EXPECT_FALSE(IsIconic(viewers[i])) << i;
    EXPECT_TRUE(IsWindowVisible(viewers[i])) << i;
    RECT now{};
    GetWindowRect(viewers[i], &now);
    EXPECT_EQ(now.left, places[i].left) << i;
    EXPECT_EQ(now.top, places[i].top) << i;
    EXPECT_EQ(now.right - now.left, places[i].right - places[i].left) << i;
    EXPECT_EQ(now.bottom - now.top, places[i].bottom - places[i].top) << i;
  }
  EXPECT_FALSE(IsIconic(program.main()));
  EXPECT_EQ(program.Viewers().size(), 3u);

  SendMessageA(program.main(), WM_SYSCOMMAND, IDM_CLOSE_ALL, 0);
  EXPECT_TRUE(program.Viewers().empty());
  EXPECT_TRUE(IsWindow(program.main()));
  EXPECT_EQ(program.RowCount(), 4);
  // Nothing to close: nothing happens.
  SendMessageA(program.main(), WM_SYSCOMMAND, IDM_CLOSE_ALL, 0);
  EXPECT_TRUE(IsWindow(program.main()));

  // Viewers go with the main window.
  program.SelectRows({1});
  SendMessageA(program.main(), WM_COMMAND, IDM_OPEN, 0);
  ASSERT_EQ(program.Viewers().size(), 1u);
  ASSERT_TRUE(program.Close());
  EXPECT_TRUE(program.Viewers().empty());
}

int StatusParts(HWND status) { return static_cast<int>(SendMessageW(status, SB_GETPARTS, 0, 0)); }

bool StartsWith(const std::wstring& text, const std::wstring& start) {
  return text.compare(0, start.size(), start) == 0;
}

TEST_F(MainWindowTest, RunSummaryStandsInASecondPartUntilTheNextRunStarts) {
  ProgramDriver program(gate_, SearchSettings());
  HWND status = program.item(IDC_STATUS_LINE);
  EXPECT_EQ(StatusParts(status), 1);

  ASSERT_TRUE(program.Search("a"));
  ASSERT_TRUE(WaitUntil([&] { return StatusParts(status) == 2; }));
  const std::wstring finished = StatusPart(status, 1);
  EXPECT_TRUE(StartsWith(finished, L"4件 \u00B7 2/2ファイル \u00B7 ")) << finished.size();
  EXPECT_EQ(finished.back(), L'秒');
  // The first part keeps its own text, and the second ends at the right
  // edge (at this window's width it takes the whole line:
  // StatusPartsNeverCoverEachOther).
  EXPECT_EQ(StatusText(status), kIdleTextCp932);
  int edges[2] = {};
  SendMessageW(status, SB_GETPARTS, 2, reinterpret_cast<LPARAM>(edges));
  EXPECT_EQ(edges[1], -1);
  EXPECT_GE(edges[0], 0);

  // The next run clears it as it starts; a stopped one says so.
  HeldReads held(gate_, "b.DIC");
  SetWindowTextA(program.item(IDC_TERM_BOX), "a");
  program.PressSearch();
  ASSERT_TRUE(gate_.WaitUntilHeld(std::chrono::seconds(10)));
  EXPECT_EQ(StatusParts(status), 1);
  program.PressSearch();
  program.RunOnUi([] {});
  gate_.Release();
  ASSERT_TRUE(program.WaitForSearchEnd());
  ASSERT_TRUE(WaitUntil([&] { return StatusParts(status) == 2; }));
  EXPECT_TRUE(StartsWith(StatusPart(status, 1), L"中止 \u00B7 "));

  // A run that finds nothing still tells what it scanned.
  ASSERT_TRUE(program.Search("nothing here"));
  ASSERT_TRUE(WaitUntil([&] { return StatusParts(status) == 2; }));
  EXPECT_TRUE(StartsWith(StatusPart(status, 1), L"0件 \u00B7 2/2ファイル \u00B7 "));
}

// How wide `text` is in the status line's font.
int StatusTextWidth(HWND status, const std::wstring& text) {
  HDC dc = GetDC(status);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(status, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(status, dc);
  return size.cx;
}

// Regression: the summary's part was drawn over the end of IdleText
// ("…Searchを") and was itself too narrow for its time ("3.3"). Where the
// line cannot hold both, the summary's part takes the whole line, its text
// whole; the next run's start gives IdleText's part the line again.
TEST_F(MainWindowTest, StatusPartsNeverCoverEachOther) {
  ProgramDriver program(gate_, SearchSettings());
  HWND status = program.item(IDC_STATUS_LINE);
  ASSERT_TRUE(program.Search("a"));
  ASSERT_TRUE(WaitUntil([&] { return StatusParts(status) == 2; }));
  RECT bar{};
  GetClientRect(status, &bar);
  const std::wstring summary = StatusPart(status, 1);
  const std::wstring idle = StatusPart(status, 0);
  EXPECT_EQ(idle, L"検索語を入力してSearchをクリックしてください");
  const int summary_needs = StatusTextWidth(status, summary);
  // The template's width cannot hold both.
  ASSERT_GT(StatusTextWidth(status, idle) + summary_needs, bar.right) << bar.right;
  RECT first{};
  RECT second{};
  SendMessageW(status, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&first));
  SendMessageW(status, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&second));
  EXPECT_LE(first.right - first.left, 0);  // nothing of IdleText shows
  EXPECT_LE(second.left, 2);
  EXPECT_GE(second.right, bar.right - 2);
  EXPECT_GT(second.right - second.left, summary_needs);
  EXPECT_EQ(summary.back(), L'秒');

  // The next run's start: one part again, IdleText's.
  HeldReads held(gate_, "b.DIC");
  SetWindowTextA(program.item(IDC_TERM_BOX), "a");
  program.PressSearch();
  ASSERT_TRUE(gate_.WaitUntilHeld(std::chrono::seconds(10)));
  EXPECT_EQ(StatusParts(status), 1);
  SendMessageW(status, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&first));
  EXPECT_GE(first.right, bar.right - 2);
  gate_.Release();
  ASSERT_TRUE(program.WaitForSearchEnd());
}

class TermHistoryTest : public MainWindowTest {
 protected:
  // A key as the dialog's message loop gets it in the term box.
  static void Key(ProgramDriver& program, WPARAM key) {
    HWND term = program.item(IDC_TERM_BOX);
    PostMessageA(term, WM_KEYDOWN, key, 0);
    PostMessageA(term, WM_KEYUP, key, 0);
    program.RunOnUi([] {});
  }
  static std::string Term(ProgramDriver& program) { return WindowText(program.item(IDC_TERM_BOX)); }
  std::string HistoryFile() const {
    return zek::testing::ReadFileBytes(app_data_.path() + "ZEK\\history.txt");
  }

  zek::testing::TempDir app_data_;
};

TEST_F(TermHistoryTest, UpDownAndEscapeStepThroughTheTermsSearchedBefore) {
  ProgramDriver program(gate_, SearchSettings(), app_data_.path());
  for (const char* term : {"apple", "banana", "banana", "cherry"}) {
    ASSERT_TRUE(program.Search(term));
  }
  SetWindowTextA(program.item(IDC_TERM_BOX), "ch");
  struct Step {
    WPARAM key;
    const char* shows;
  } steps[] = {
      {VK_UP, "cherry"},   {VK_UP, "banana"},  // a term searched twice in a row is kept once
      {VK_UP, "apple"},    {VK_UP, "apple"},   // the oldest stays
      {VK_DOWN, "banana"}, {VK_ESCAPE, "ch"},  // back to what was typed
      {VK_ESCAPE, "ch"},                       // not stepping: the dialog's, which does nothing
      {VK_UP, "cherry"},   {VK_DOWN, "ch"},    // past the newest: what was typed
  };
  for (const Step& step : steps) {
    Key(program, step.key);
    EXPECT_EQ(Term(program), step.shows) << step.key;
  }
  EXPECT_TRUE(IsWindow(program.main()));

  // Typing ends the stepping and the text stands.
  Key(program, VK_UP);
  PostMessageA(program.item(IDC_TERM_BOX), WM_CHAR, 'x', 0);
  Key(program, VK_ESCAPE);
  EXPECT_EQ(Term(program), "cherryx");
}

TEST_F(TermHistoryTest, TheHistoryIsKeptInItsFileAcrossRuns) {
  {
    ProgramDriver program(gate_, SearchSettings(), app_data_.path());
    ASSERT_TRUE(program.Search("apple"));
    ASSERT_TRUE(program.Search(Sjis("りんご")));
    // An empty term starts nothing and is not kept.
    SetWindowTextA(program.item(IDC_TERM_BOX), "");
    program.PressSearch();
    EXPECT_EQ(DismissBox(program, kMessageCaption), kEmptyTermCp932);
  }
  EXPECT_EQ(HistoryFile(), Sjis("りんご\napple\n"));
  ProgramDriver program(gate_, SearchSettings(), app_data_.path());
  Key(program, VK_UP);
  EXPECT_EQ(Term(program), Sjis("りんご"));
  Key(program, VK_UP);
  EXPECT_EQ(Term(program), "apple");
}

}  // namespace
}  // namespace zek::win32::testing
