// Terms from outside the main window: `zek.exe TERM` and `zek.exe
// --clipboard`, started for real beside the program this test runs (a second
// start hands its term over and ends) and alone (a fresh start searches at
// once); the term box's refusals; watching the clipboard.
// The system headers need <windows.h> before them.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "app/win32/outside_term.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "app/win32/resource_ids.h"
#include "app/win32/texts.h"
#include "app/win32/wide_text.h"
#include "core/settings/settings.h"
#include "core/text/sjis.h"
#include "platform/default_file_system.h"
#include "platform/user_settings.h"
#include "platform/win32/registry_settings.h"
#include "tests/win32/program_driver.h"

namespace zek::win32::testing {
namespace {

using std::chrono::milliseconds;

const char kWords[] =
    "#竜仙橋 (りゅうせんばし)\n"
    "        a bridge\n"
    "#竜仙\n"
    "        a name\n";
const char kMore[] =
    "#apple\n"
    "        ★竜仙橋\n";

// zek.exe as this process names files (the build gives its Linux path).
std::wstring ZekExe() {
  wchar_t path[MAX_PATH] = L"";
  GetEnvironmentVariableW(L"ZEK_EXE", path, MAX_PATH);
  std::wstring exe = path;
  if (!exe.empty() && exe.front() == L'/') {
    for (wchar_t& c : exe) c = c == L'/' ? L'\\' : c;
    exe = L"Z:" + exe;
  }
  return exe;
}

// Starts zek.exe with `arguments`; the process, or none.
std::optional<PROCESS_INFORMATION> StartZek(const std::wstring& arguments) {
  std::wstring line = L"\"" + ZekExe() + L"\"";
  if (!arguments.empty()) line += L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return std::nullopt;
  }
  CloseHandle(process.hThread);
  return process;
}

// The exit code of a zek.exe that is to end by itself within `timeout`;
// a code no program gives when it did not.
constexpr DWORD kDidNotEnd = 0xDEADu;
DWORD ExitCodeOf(PROCESS_INFORMATION process, milliseconds timeout = milliseconds(20000)) {
  DWORD code = kDidNotEnd;
  if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &code);
  } else {
    TerminateProcess(process.hProcess, kDidNotEnd);
  }
  CloseHandle(process.hProcess);
  return code;
}

DWORD RunZek(const std::wstring& arguments) {
  std::optional<PROCESS_INFORMATION> process = StartZek(arguments);
  return process ? ExitCodeOf(*process) : kDidNotEnd;
}

// As another program copies: the clipboard opened without a window, so it
// has no owner of this process.
void CopyAsAnotherProgram(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  auto* units = static_cast<wchar_t*>(GlobalLock(block));
  text.copy(units, text.size());
  units[text.size()] = L'\0';
  GlobalUnlock(block);
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
}

std::wstring W(const char* utf8) { return WideFromUtf8(utf8); }

class OutsideTermTest : public ::testing::Test {
 protected:
  OutsideTermTest() : gate_(DefaultFileSystem()) {
    dics_.Add("a.DIC", kWords);
    dics_.Add("b.DIC", kMore);
  }

  // Waits for the term box to read `utf8` and its search to end.
  static bool SearchedFor(ProgramDriver& program, const char* utf8) {
    return WaitUntil([&] { return WindowText(program.item(IDC_TERM_BOX)) == Sjis(utf8); }) &&
           program.WaitForSearchEnd();
  }

  // True when nothing takes a new term within a while: the term box still
  // reads `utf8` and no search runs.
  static bool StaysAt(ProgramDriver& program, const char* utf8) {
    program.RunOnUi([] {});
    const bool changed = WaitUntil(
        [&] {
          return WindowText(program.item(IDC_TERM_BOX)) != Sjis(utf8) ||
                 program.state().session.SearchUnderWay();
        },
        milliseconds(600));
    return !changed;
  }

  DictionaryFolder dics_;
  GateFileSystem gate_;
};

TEST_F(OutsideTermTest, ASecondStartHandsItsTermOverAndEnds) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  EXPECT_EQ(RunZek(W("竜仙橋")), 0u);
  ASSERT_TRUE(SearchedFor(program, "竜仙橋"));
  EXPECT_EQ(program.Column(0), std::vector<std::string>{Sjis("竜仙橋 (りゅうせんばし)")});

  // Without a term it only raises the window: term and list stay.
  EXPECT_EQ(RunZek(L""), 0u);
  EXPECT_TRUE(StaysAt(program, "竜仙橋"));
  EXPECT_EQ(program.RowCount(), 1);
}

TEST_F(OutsideTermTest, AHandedTermStopsTheRunningSearchAndStartsAfterItsWorker) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  {
    HeldReads held(gate_, "b.DIC");
    SetWindowTextA(program.item(IDC_TERM_BOX), "apple");
    program.PressSearch();
    ASSERT_TRUE(gate_.WaitUntilHeld(milliseconds(10000)));

    const std::wstring term = W("竜仙");
    COPYDATASTRUCT data{kOutsideTermTag, static_cast<DWORD>(term.size() * sizeof(wchar_t)),
                        const_cast<wchar_t*>(term.data())};
    EXPECT_EQ(SendMessageW(program.main(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), TRUE);
    program.RunOnUi([] {});
    // Stopped as the Search button stops it; the old run's term stands
    // until its worker has ended.
    EXPECT_EQ(program.state().session.RunFlag().load(), 0);
    EXPECT_EQ(WindowText(program.item(IDC_TERM_BOX)), "apple");
  }
  ASSERT_TRUE(SearchedFor(program, "竜仙"));
  EXPECT_EQ(program.RowCount(), 2);
}

TEST_F(OutsideTermTest, WhatArrivesIsCheckedBeforeItIsTaken) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  wchar_t units[] = L"ab\0c";
  struct Case {
    const char* name;
    COPYDATASTRUCT data;
  } cases[] = {
      {"another tag", {0x1234, 4, units}},
      {"an odd size", {kOutsideTermTag, 3, units}},
      {"a zero inside", {kOutsideTermTag, 8, units}},
      {"no bytes behind a size", {kOutsideTermTag, 4, nullptr}},
      {"too many units",
       {kOutsideTermTag, static_cast<DWORD>((kMaxHandedUnits + 1) * sizeof(wchar_t)), units}},
  };
  for (Case& c : cases) {
    EXPECT_EQ(SendMessageW(program.main(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&c.data)),
              FALSE)
        << c.name;
  }
  EXPECT_TRUE(StaysAt(program, ""));
  EXPECT_EQ(program.RowCount(), 0);
}

TEST_F(OutsideTermTest, TermsTheBoxRefusesShowItsHintAndSearchNothing) {
  std::wstring forty;
  for (int i = 0; i < 40; ++i) forty += W("あ");
  struct Case {
    const char* name;
    std::wstring term;
    std::wstring hint;
  } cases[] = {
      {"80 bytes", forty, W("これ以上入力できません (最大 79 バイト)")},
      {"no code page 932 form", W("한국"),
       W("「한」(U+D55C) はShift_JISにない文字のため入力できません")},
      {"outside the BMP", W("竜😀"), W("「😀」(U+1F600) はShift_JISにない文字のため入力できません")},
  };
  for (const Case& c : cases) {
    // On a fresh start, and handed to the running program.
    for (bool handed : {false, true}) {
      ProgramDriver program(gate_, dics_.SearchSettings(), std::string(),
                            handed ? std::nullopt : std::optional<std::wstring>(c.term));
      if (handed) {
        EXPECT_EQ(RunZek(L"\"" + c.term + L"\""), 0u) << c.name;
      }
      EXPECT_TRUE(WaitUntil([&] { return StatusPart(program.item(IDC_STATUS_LINE), 0) == c.hint; }))
          << c.name << (handed ? " handed" : " fresh");
      EXPECT_TRUE(StaysAt(program, "")) << c.name;
      EXPECT_EQ(program.RowCount(), 0) << c.name;
    }
  }
}

TEST_F(OutsideTermTest, ClipboardStartTakesTheFirstLineTrimmed) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  CopyAsAnotherProgram(W("\r\n  竜仙橋\u3000\r\nthe next line"));
  EXPECT_EQ(RunZek(L"--clipboard"), 0u);
  ASSERT_TRUE(SearchedFor(program, "竜仙橋"));
  EXPECT_EQ(program.RowCount(), 1);
}

// The real zek.exe alone: its settings from the registry, as a user's.
TEST_F(OutsideTermTest, AFreshStartSearchesItsTermAtOnce) {
  {
    std::unique_ptr<SettingsStore> store = NewUserSettingsStore(SettingsAccess::kReadWrite);
    // A new user's record, searching the test's folder.
    RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKeyPath);
    Settings settings;
    ASSERT_EQ(SettingsLoad(settings, *store, DefaultDicDir()), 1);
    CopyBounded(settings.DicDir, sizeof settings.DicDir, dics_.path());
    ASSERT_EQ(SettingsSave(settings, *store), 0);
  }
  std::optional<PROCESS_INFORMATION> process = StartZek(W("竜仙"));
  ASSERT_TRUE(process.has_value());
  // Found once it is open: the dialog is found while its controls are
  // still being made.
  HWND main = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    main = FindRunningMainWindow();
    return main != nullptr && IsWindowVisible(main);
  }));
  HWND list = GetDlgItem(main, IDC_RESULT_LIST);
  EXPECT_TRUE(WaitUntil([&] { return SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == 2; }));
  EXPECT_EQ(WindowText(GetDlgItem(main, IDC_TERM_BOX)), Sjis("竜仙"));
  PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(ExitCodeOf(*process), 0u);
  RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKeyPath);
}

bool MenuChecked(HWND main, UINT command) {
  return (GetMenuState(GetSystemMenu(main, FALSE), command, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

TEST_F(OutsideTermTest, WatchingTakesNewJapaneseTextButNotItsOwnCopy) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  SendMessageA(program.main(), WM_SYSCOMMAND, IDM_WATCH_CLIPBOARD, 0);
  EXPECT_EQ(program.SettingsNow().Clp, 1);
  EXPECT_TRUE(MenuChecked(program.main(), IDM_WATCH_CLIPBOARD));

  CopyAsAnotherProgram(W("  竜仙\n"));
  ASSERT_TRUE(SearchedFor(program, "竜仙"));
  EXPECT_EQ(program.RowCount(), 2);
  // Not Japanese, two lines, too long: dropped.
  std::wstring forty;
  for (int i = 0; i < 40; ++i) forty += W("あ");
  for (const std::wstring& text : {W("apple"), W("竜仙\n橋"), forty}) {
    CopyAsAnotherProgram(text);
    EXPECT_TRUE(StaysAt(program, "竜仙"));
  }

  // The program's own copy of a row.
  program.SelectRows({0});
  SendMessageA(program.main(), WM_COMMAND, IDM_COPY, 0);
  EXPECT_TRUE(StaysAt(program, "竜仙"));

  SendMessageA(program.main(), WM_SYSCOMMAND, IDM_WATCH_CLIPBOARD, 0);
  EXPECT_EQ(program.SettingsNow().Clp, 0);
  EXPECT_FALSE(MenuChecked(program.main(), IDM_WATCH_CLIPBOARD));
  CopyAsAnotherProgram(W("竜仙橋"));
  EXPECT_TRUE(StaysAt(program, "竜仙"));
}

}  // namespace
}  // namespace zek::win32::testing
