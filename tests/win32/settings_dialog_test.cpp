// The settings dialog "ZEKCFG": its boxes from the settings, and what OK,
// CANCEL, Escape, Enter and the title bar's close store.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/win32/resource_ids.h"
#include "app/win32/texts.h"
#include "platform/default_file_system.h"
#include "platform/win32/registry_settings.h"
#include "tests/win32/program_driver.h"

namespace zek::win32::testing {
namespace {

// Runs the program once per case, opens its settings dialog by the main window's command and acts
// on the dialog's controls through window messages. One test compares the controls with the
// settings the program started with; the others change the boxes, end the dialog in some way and
// compare what the program then holds. The order matters: the dialog must be gone before the
// settings are read, so each test waits for its window to vanish.
class SettingsDialogTest : public ::testing::Test {
 protected:
  SettingsDialogTest() : gate_(DefaultFileSystem()) {}

  // Opens the dialog with Config, as the button gives it.
  HWND OpenDialog(ProgramDriver& program) {
    // Posted, so the call returns at once; a sent command would wait on its handler, and so on a
    // modal dialog that this thread has yet to close.
    PostMessageA(program.main(), WM_COMMAND, IDC_CONFIG_BUTTON, 0);
    return WaitForWindow(program.ui_thread_id(), "#32770", kConfigCaption.c_str());
  }

  static void Type(HWND dialog, int id, const std::string& text) {
    SetDlgItemTextA(dialog, id, text.c_str());
  }

  // "#32770" is the system's class for all dialogs, message boxes too, so the caption is what
  // tells this one apart.
  const std::string kConfigCaption = Sjis("ツヌギ単語検索ユーティリティの設定");
  GateFileSystem gate_;
};

TEST_F(SettingsDialogTest, OpensWithTheSettingsInItsBoxes) {
  Settings settings;
  CopyBounded(settings.DicDir, sizeof settings.DicDir, "C:\\DIC\\");
  CopyBounded(settings.DicExt, sizeof settings.DicExt, ".TXT");
  settings.MxL = 25;
  settings.Fzy = 1;
  ProgramDriver program(gate_, settings);
  HWND dialog = OpenDialog(program);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), program.main());
  EXPECT_FALSE(IsWindowEnabled(program.main()));
  EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_FOLDER_BOX)), "C:\\DIC\\");
  EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_EXT_BOX)), ".TXT");
  EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_ROW_LIMIT_BOX)), "25");
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FUZZY_CHECK), BST_CHECKED);
  EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_FOLDER_BUTTON)), Sjis("辞書フォルダ"));
  EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_FUZZY_CHECK)), Sjis("あいまい検索"));
  EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_CFG_CANCEL)), "CANCEL");

  // 79 units, and a row of 12 for each of check boxes 118 and 119.
  RECT size{0, 0, 255, 103};
  MapDialogRect(dialog, &size);
  RECT client{};
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);

  SendMessageA(dialog, WM_COMMAND, IDC_CFG_CANCEL, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
  EXPECT_TRUE(IsWindowEnabled(program.main()));
}

// Check boxes 118 and 119 stand a row apart under 116, in the group box and
// the Tab order after it; the other controls keep their places. Only 1 ticks
// them; OK stores each as 1 or 0, and the registry keeps what was stored.
TEST_F(SettingsDialogTest, ReadingsAndFormsBoxesUnderFuzzyAndTheirStore) {
  const std::string key = "Software\\ZEK-tests\\settings-dialog";
  RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
  Settings settings;
  settings.Yom = 1;
  settings.Dfl = 2;
  {
    ProgramDriver program(gate_, settings);
    HWND dialog = OpenDialog(program);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_READINGS_CHECK)), Sjis("読みも検索"));
    EXPECT_EQ(WindowText(GetDlgItem(dialog, IDC_FORMS_CHECK)), Sjis("活用形も検索"));
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_READINGS_CHECK), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FORMS_CHECK), BST_UNCHECKED);
    // The template's x, y, w and h: the dialog maps each on its own.
    const struct {
      int id;
      RECT units;
    } places[] = {
        {IDC_FOLDER_BOX, {73, 7, 113, 14}},  {IDC_ROW_LIMIT_BOX, {172, 23, 14, 14}},
        {IDC_FUZZY_CHECK, {23, 56, 63, 10}}, {IDC_READINGS_CHECK, {23, 68, 63, 10}},
        {IDC_FORMS_CHECK, {23, 80, 63, 10}}, {IDC_FONT_BUTTON, {200, 7, 50, 14}},
        {IDC_CFG_OK, {200, 42, 50, 14}},     {IDC_CFG_CANCEL, {200, 58, 50, 14}},
    };
    for (const auto& p : places) {
      RECT want = p.units;
      MapDialogRect(dialog, &want);
      RECT got{};
      GetWindowRect(GetDlgItem(dialog, p.id), &got);
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&got), 2);
      EXPECT_EQ(got.left, want.left) << p.id;
      EXPECT_EQ(got.top, want.top) << p.id;
      EXPECT_EQ(got.right - got.left, want.right) << p.id;
      EXPECT_EQ(got.bottom - got.top, want.bottom) << p.id;
    }
    HWND fuzzy = GetDlgItem(dialog, IDC_FUZZY_CHECK);
    HWND readings = GetNextDlgTabItem(dialog, fuzzy, FALSE);
    EXPECT_EQ(readings, GetDlgItem(dialog, IDC_READINGS_CHECK));
    HWND forms = GetNextDlgTabItem(dialog, readings, FALSE);
    EXPECT_EQ(forms, GetDlgItem(dialog, IDC_FORMS_CHECK));
    EXPECT_EQ(GetNextDlgTabItem(dialog, forms, FALSE), GetDlgItem(dialog, IDC_FONT_BUTTON));

    CheckDlgButton(dialog, IDC_READINGS_CHECK, BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_FORMS_CHECK, BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, IDC_CFG_OK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
    settings = program.SettingsNow();
    EXPECT_EQ(settings.Yom, 0);
    EXPECT_EQ(settings.Dfl, 1);
  }
  {
    RegistrySettingsStore store(HKEY_CURRENT_USER, key);
    ASSERT_EQ(SettingsSave(settings, store), 0);
  }
  Settings loaded;
  loaded.Yom = loaded.Dfl = 7;
  {
    RegistrySettingsStore store(HKEY_CURRENT_USER, key);
    ASSERT_EQ(SettingsLoad(loaded, store, "C:\\"), 0);
  }
  RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
  EXPECT_EQ(loaded.Yom, 0);
  EXPECT_EQ(loaded.Dfl, 1);
  ProgramDriver program(gate_, loaded);
  HWND dialog = OpenDialog(program);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_READINGS_CHECK), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FORMS_CHECK), BST_CHECKED);
  SendMessageA(dialog, WM_COMMAND, IDC_CFG_CANCEL, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
}

TEST_F(SettingsDialogTest, OkStoresTheBoxesAndReadsTheRowLimit) {
  // Reading stops at the first character that is no digit, so "12x" gives 12 and "abc" gives 0. A
  // leading space is skipped, "-1" wraps to the largest 32-bit value, and of ten digits only the
  // first nine count.
  struct Case {
    const char* row_limit;
    std::uint32_t MxL;
  } cases[] = {{"abc", 0},          {"12x", 12}, {" 7", 7},
               {"-1", 4294967295u}, {"", 0},     {"4294967295", 429496729u}};
  for (const Case& c : cases) {
    ProgramDriver program(gate_);
    HWND dialog = OpenDialog(program);
    ASSERT_NE(dialog, nullptr);
    Type(dialog, IDC_FOLDER_BOX, "D:\\dic");
    Type(dialog, IDC_EXT_BOX, "");
    Type(dialog, IDC_ROW_LIMIT_BOX, c.row_limit);
    CheckDlgButton(dialog, IDC_FUZZY_CHECK, BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, IDC_CFG_OK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
    Settings s = program.SettingsNow();
    EXPECT_STREQ(s.DicDir, "D:\\dic");
    EXPECT_STREQ(s.DicExt, "");
    EXPECT_EQ(s.Fzy, 1);
    EXPECT_EQ(s.MxL, c.MxL) << c.row_limit;
  }
}

TEST_F(SettingsDialogTest, HowTheDialogEndsDecidesWhetherTheBoxesAreStored) {
  enum class End { kOk, kCancel, kEscape, kEnter, kTitleBarClose, kEscapeChar };
  // The title bar's close stores like Enter, while CANCEL and both forms of Escape discard.
  struct Case {
    End end;
    bool stores;
  } cases[] = {{End::kCancel, false},
               {End::kEscape, false},
               {End::kEscapeChar, false},
               {End::kTitleBarClose, true},
               {End::kEnter, true}};
  for (const Case& c : cases) {
    Settings settings;
    // Differs from the 8 typed below, so the value read at the end shows whether the boxes were
    // stored.
    settings.MxL = 3;
    ProgramDriver program(gate_, settings);
    HWND dialog = OpenDialog(program);
    ASSERT_NE(dialog, nullptr);
    Type(dialog, IDC_ROW_LIMIT_BOX, "8");
    HWND folder = GetDlgItem(dialog, IDC_FOLDER_BOX);
    switch (c.end) {
      case End::kOk:
        SendMessageA(dialog, WM_COMMAND, IDC_CFG_OK, 0);
        break;
      case End::kCancel:
        SendMessageA(dialog, WM_COMMAND, IDC_CFG_CANCEL, 0);
        break;
      case End::kEscape:
        // Posted to a child box, as a real key press arrives: the dialog's keyboard handling sees
        // only messages taken from the queue, and a sent one would go straight to the box.
        PostMessageA(folder, WM_KEYDOWN, VK_ESCAPE, 0);
        break;
      case End::kEscapeChar:
        PostMessageA(dialog, WM_CHAR, 27, 0);
        break;
      case End::kEnter:
        PostMessageA(folder, WM_KEYDOWN, VK_RETURN, 0);
        break;
      case End::kTitleBarClose:
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
    // The posted endings are handled after the call returns, so reading the settings without this
    // wait could still find the old 3.
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); })) << static_cast<int>(c.end);
    EXPECT_EQ(program.SettingsNow().MxL, c.stores ? 8u : 3u) << static_cast<int>(c.end);
  }
}

// The template puts the dialog's client area on its owner's (so its title
// bar lies over the main window's): the system places it so, and the
// program moves it nowhere.
TEST_F(SettingsDialogTest, OpensOnTheMainWindowsClientArea) {
  ProgramDriver program(gate_);
  HWND dialog = OpenDialog(program);
  ASSERT_NE(dialog, nullptr);
  POINT owner_origin{0, 0};
  ClientToScreen(program.main(), &owner_origin);
  POINT dialog_origin{0, 0};
  ClientToScreen(dialog, &dialog_origin);
  EXPECT_EQ(dialog_origin.x, owner_origin.x);
  EXPECT_EQ(dialog_origin.y, owner_origin.y);
  RECT frame{};
  GetWindowRect(dialog, &frame);
  EXPECT_LT(frame.top, owner_origin.y);  // the dialog's own title bar above
  SendMessageA(dialog, WM_COMMAND, IDC_CFG_CANCEL, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
}

// The font chooser opens on the viewers' font, Shift_JIS at the stored size,
// and its OK stores what it shows. With no face stored that is the default
// face, or under Wine the face run-under-wine.sh stands in for it (the
// chooser lists no stand-in's name); regression: it opened on the system's
// first face at 6 points with a Western script.
TEST_F(SettingsDialogTest, FontChooserOpensOnTheViewersFont) {
  constexpr int kFaceBox = 0x470;    // cmb1
  constexpr int kSizeBox = 0x472;    // cmb3
  constexpr int kScriptBox = 0x474;  // cmb5
  const std::string stand_in = Sjis("IPAゴシック");
  const struct {
    std::string stored_face;
    std::int32_t size;
    const char* size_text;
  } cases[] = {{"", 12, "12"}, {stand_in, 20, "20"}};
  for (const auto& c : cases) {
    Settings settings;
    CopyBounded(settings.FntFace, sizeof settings.FntFace, c.stored_face);
    settings.FntSize = c.size;
    ProgramDriver program(gate_, settings);
    HWND dialog = OpenDialog(program);
    ASSERT_NE(dialog, nullptr);
    PostMessageA(dialog, WM_COMMAND, IDC_FONT_BUTTON, 0);
    HWND chooser = WaitForOwnedDialog(dialog);
    ASSERT_NE(chooser, nullptr);
    const std::string face = WindowText(GetDlgItem(chooser, kFaceBox));
    if (c.stored_face.empty()) {
      EXPECT_TRUE(face == texts::kDefaultFace || face == stand_in) << face;
    } else {
      EXPECT_EQ(face, c.stored_face);
    }
    EXPECT_EQ(WindowText(GetDlgItem(chooser, kSizeBox)), c.size_text);
    HWND script = GetDlgItem(chooser, kScriptBox);
    EXPECT_EQ(SendMessageA(script, CB_GETITEMDATA, SendMessageA(script, CB_GETCURSEL, 0, 0), 0),
              SHIFTJIS_CHARSET);
    PostMessageA(chooser, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(chooser); }));
    const Settings s = program.SettingsNow();
    EXPECT_EQ(std::string(s.FntFace), face);
    EXPECT_EQ(s.FntSize, c.size);
    SendMessageA(dialog, WM_COMMAND, IDC_CFG_CANCEL, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
  }
}

}  // namespace
}  // namespace zek::win32::testing
