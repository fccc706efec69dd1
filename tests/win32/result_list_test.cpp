// The result list: a virtual list view over the result store. Its columns,
// the texts it shows, header clicks and their stable sort, the selection
// through a sort, opening rows (double-click, Enter, "開く(&O)", the
// context menu) and copying them (Ctrl+C, Ctrl+Shift+C, "コピー(&C)").
// The system headers need <windows.h> before them.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/win32/resource_ids.h"
#include "app/win32/texts.h"
#include "frontend/result_rows.h"
#include "frontend/ui_arithmetic.h"
#include "platform/collation.h"
#include "platform/default_file_system.h"
#include "tests/win32/program_driver.h"

namespace zek::win32::testing {
namespace {

// Found in this order: cherry, ABC, apple, ＡＢＣ (full width), banana.
const char kWords[] =
    "#cherry x\n"
    "#ABC x\n"
    "#apple x\n"
    "#ＡＢＣ x\n"
    "#banana x\n";

using Rows = std::vector<std::string>;

class ResultListTest : public ::testing::Test {
 protected:
  ResultListTest() : gate_(DefaultFileSystem()) {
    dics_.Add("w.DIC", kWords);
    dics_.Add("z.DIC", "#late x\n");
  }

  void Notify(ProgramDriver& program, UINT code, int column = 0) {
    NMLISTVIEW nm{};
    nm.hdr.hwndFrom = program.item(IDC_RESULT_LIST);
    nm.hdr.idFrom = IDC_RESULT_LIST;
    nm.hdr.code = code;
    nm.iItem = -1;
    nm.iSubItem = column;
    SendMessageA(program.main(), WM_NOTIFY, IDC_RESULT_LIST, reinterpret_cast<LPARAM>(&nm));
  }

  DictionaryFolder dics_;
  GateFileSystem gate_;
};

TEST_F(ResultListTest, ColumnsFillTheListAsTheRuleSays) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  HWND list = program.item(IDC_RESULT_LIST);
  RECT client{};
  GetClientRect(list, &client);
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), WordColumnWidth(client.right));
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), FileColumnWidth(client.right));
  for (int c = 0; c < 2; ++c) {
    char text[32] = "";
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = text;
    column.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
    EXPECT_STREQ(text, c == 0 ? "word" : "file");
    EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
  }
  const LONG style = GetWindowLongA(list, GWL_STYLE);
  EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
  EXPECT_TRUE(style & LVS_OWNERDATA);
  EXPECT_FALSE(style & (LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SORTASCENDING));
}

TEST_F(ResultListTest, DisplayTextsAreCutAtACharacterToTheCallersBuffer) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  ASSERT_TRUE(program.Search(Sjis("ＡＢＣ")));
  ASSERT_EQ(program.Column(0), Rows{Sjis("ＡＢＣ x")});
  struct Case {
    int buffer;
    std::string want;
  } cases[] = {{64, Sjis("ＡＢＣ x")}, {4, Sjis("Ａ")}, {5, Sjis("ＡＢ")}, {1, ""}};
  for (const Case& c : cases) {
    char text[64] = "?";
    NMLVDISPINFOA info{};
    info.hdr.hwndFrom = program.item(IDC_RESULT_LIST);
    info.hdr.idFrom = IDC_RESULT_LIST;
    info.hdr.code = LVN_GETDISPINFOA;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = 0;
    info.item.pszText = text;
    info.item.cchTextMax = c.buffer;
    SendMessageA(program.main(), WM_NOTIFY, IDC_RESULT_LIST, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(std::string(text), c.want) << c.buffer;
  }
}

TEST_F(ResultListTest, HeaderClicksTurnEachColumnsOwnDirectionAndSortStably) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  ASSERT_TRUE(program.Search("x"));
  const std::string full = Sjis("ＡＢＣ x");
  ASSERT_EQ(program.Column(0), (Rows{"cherry x", "ABC x", "apple x", full, "banana x", "late x"}));

  // ABC and ＡＢＣ compare equal: they keep the order they were found in,
  // whichever the direction.
  const Rows ascending{"ABC x", full, "apple x", "banana x", "cherry x", "late x"};
  const Rows descending{"late x", "cherry x", "banana x", "apple x", "ABC x", full};
  Notify(program, LVN_COLUMNCLICK, 0);
  ASSERT_TRUE(program.WaitForSorts());
  EXPECT_EQ(program.Column(0), ascending);
  Notify(program, LVN_COLUMNCLICK, 0);
  ASSERT_TRUE(program.WaitForSorts());
  EXPECT_EQ(program.Column(0), descending);
  Notify(program, LVN_COLUMNCLICK, 0);
  ASSERT_TRUE(program.WaitForSorts());
  EXPECT_EQ(program.Column(0), ascending);
  // "file" ascending (w.DIC rows before z.DIC, each group in its order),
  // then "word" again turns its own direction: descending.
  Notify(program, LVN_COLUMNCLICK, 1);
  ASSERT_TRUE(program.WaitForSorts());
  EXPECT_EQ(program.Column(1).front(), dics_.path() + "w.DIC");
  EXPECT_EQ(program.Column(1).back(), dics_.path() + "z.DIC");
  EXPECT_EQ(program.Column(0), ascending);
  Notify(program, LVN_COLUMNCLICK, 0);
  ASSERT_TRUE(program.WaitForSorts());
  EXPECT_EQ(program.Column(0), descending);

  // A new search: the first click sorts ascending again.
  ASSERT_TRUE(program.Search("x"));
  Notify(program, LVN_COLUMNCLICK, 0);
  ASSERT_TRUE(program.WaitForSorts());
  EXPECT_EQ(program.Column(0), ascending);
}

TEST_F(ResultListTest, AClickOnTheHeaderSortsAndTheSelectionMovesWithItsRows) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  ASSERT_TRUE(program.Search("x"));
  program.SelectRows({0, 4});  // cherry, banana
  HWND header =
      reinterpret_cast<HWND>(SendMessageA(program.item(IDC_RESULT_LIST), LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  RECT word{};
  SendMessageA(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&word));
  const LPARAM at = MAKELPARAM((word.left + word.right) / 2, (word.top + word.bottom) / 2);
  PostMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(header, WM_LBUTTONUP, 0, at);
  program.RunOnUi([] {});
  ASSERT_TRUE(program.WaitForSorts());
  EXPECT_EQ(program.Column(0).front(), "ABC x");
  std::vector<int> selected;
  for (int r = -1; (r = static_cast<int>(SendMessageA(program.item(IDC_RESULT_LIST),
                                                      LVM_GETNEXTITEM, r, LVNI_SELECTED))) >= 0;) {
    selected.push_back(r);
  }
  EXPECT_EQ(selected, (std::vector<int>{3, 4}));  // banana, cherry
}

TEST_F(ResultListTest, ARowFoundAfterASortGoesToTheEnd) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  HeldReads held(gate_, "z.DIC");
  SetWindowTextA(program.item(IDC_TERM_BOX), "x");
  program.PressSearch();
  ASSERT_TRUE(gate_.WaitUntilHeld(std::chrono::seconds(10)));
  ASSERT_TRUE(WaitUntil([&] { return program.RowCount() == 5; }));
  Notify(program, LVN_COLUMNCLICK, 0);
  Notify(program, LVN_COLUMNCLICK, 0);  // descending: "late" would go first
  gate_.Release();
  ASSERT_TRUE(program.WaitForSearchEnd());
  ASSERT_TRUE(program.WaitForSorts());
  EXPECT_EQ(program.Column(0),
            (Rows{"cherry x", "banana x", "apple x", "ABC x", Sjis("ＡＢＣ x"), "late x"}));
}

// Rows enough that a sort is work for the sorter: "w<n>" headwords in an
// order a sort must change, each word twice in each of two files, so rows
// with equal texts show whether a sort keeps the order they had. The
// reference order is a stable sort by the collator's comparison of the
// list texts, as CompareResultRows puts it, with none of the sorter's keys
// or ranks.
class ManyRowsTest : public ResultListTest {
 protected:
  static constexpr int kRowsPerFile = 2000;
  using Row = std::pair<std::string, std::string>;  // word, file

  ManyRowsTest() {
    std::string text;
    for (int i = 0; i < kRowsPerFile; ++i) {
      text += "#w" + std::to_string((i * 7919) % (kRowsPerFile / 2)) + "\n        y\n";
    }
    dics_.Add("m1.DIC", text.c_str());
    dics_.Add("m2.DIC", text.c_str());
  }

  // Read on the UI thread, where each read is a call, not a message that
  // waits for its turn.
  static std::vector<Row> Shown(ProgramDriver& program) {
    std::vector<Row> rows;
    program.RunOnUi([&] {
      for (int r = 0, n = program.RowCount(); r < n; ++r) {
        rows.emplace_back(program.RowText(r, 0), program.RowText(r, 1));
      }
    });
    return rows;
  }

  static std::vector<Row> SortedAsTheRuleSays(std::vector<Row> rows, int column, bool ascending) {
    std::unique_ptr<Collator> collator = NewResultCollator();
    auto text = [column](const Row& row) {
      const std::string& whole = column == 0 ? row.first : row.second;
      return std::string_view(whole).substr(0, kListTextBytes);  // the texts here are ASCII
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
      const int c = collator->Compare(text(a), text(b), Collator::Text::kDictionary);
      return ascending ? c < 0 : c > 0;
    });
    return rows;
  }

  // A header click as the list reports it, on the UI thread: what follows
  // in the same call runs before any sort can reach the list.
  void ClickOnUi(ProgramDriver& program, int column) { Notify(program, LVN_COLUMNCLICK, column); }
};

TEST_F(ManyRowsTest, ClicksInARowSortInTurnTheLastOneOnTop) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  ASSERT_TRUE(program.Search("w"));
  const std::vector<Row> found = Shown(program);
  ASSERT_EQ(found.size(), 2u * kRowsPerFile);

  struct Case {
    const char* name;
    std::vector<int> clicks;
    // The sorts the clicks ask for, in turn: column and direction.
    std::vector<std::pair<int, bool>> sorts;
  } cases[] = {
      {"word twice", {0, 0}, {{0, true}, {0, false}}},
      {"word then file", {0, 1}, {{0, true}, {1, true}}},
      {"file, word, file", {1, 0, 1}, {{1, true}, {0, true}, {1, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(program.Search("w"));  // every SortDir back to 0, the rows as found
    ASSERT_EQ(Shown(program), found);
    program.RunOnUi([&] {
      for (int column : c.clicks) ClickOnUi(program, column);
    });
    ASSERT_TRUE(program.WaitForSorts());
    std::vector<Row> want = found;
    for (const auto& [column, ascending] : c.sorts) {
      want = SortedAsTheRuleSays(want, column, ascending);
    }
    EXPECT_EQ(Shown(program), want);
  }
}

TEST_F(ManyRowsTest, AClickOnAListStillFillingSortsTheRowsListedThen) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  ASSERT_TRUE(program.Search("w"));
  const std::vector<Row> found = Shown(program);

  HeldReads held(gate_, "m2.DIC");
  SetWindowTextA(program.item(IDC_TERM_BOX), "w");
  program.PressSearch();
  ASSERT_TRUE(gate_.WaitUntilHeld(std::chrono::seconds(10)));
  ASSERT_TRUE(WaitUntil([&] { return program.RowCount() == kRowsPerFile; }));
  program.RunOnUi([&] {
    ClickOnUi(program, 0);
    // The second file's rows join the list before the sort can: the
    // worker's sent calls are answered here, its rows among them, while
    // posted messages (the sorter's) wait.
    gate_.Release();
    EXPECT_TRUE(WaitUntil([&] {
      MSG msg;
      PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
      return program.RowCount() == 2 * kRowsPerFile;
    }));
  });
  ASSERT_TRUE(program.WaitForSearchEnd());
  ASSERT_TRUE(program.WaitForSorts());

  const std::vector<Row> first_file(found.begin(), found.begin() + kRowsPerFile);
  std::vector<Row> want = SortedAsTheRuleSays(first_file, 0, true);
  want.insert(want.end(), found.begin() + kRowsPerFile, found.end());
  EXPECT_EQ(Shown(program), want);
}

TEST_F(ManyRowsTest, ANewSearchDropsTheSortOfTheOneBefore) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  ASSERT_TRUE(program.Search("w"));
  program.RunOnUi([&] {
    ClickOnUi(program, 0);
    SetWindowTextA(program.item(IDC_TERM_BOX), "x");
    SendMessageA(program.main(), WM_COMMAND, MAKEWPARAM(IDC_SEARCH_BUTTON, BN_CLICKED),
                 reinterpret_cast<LPARAM>(program.item(IDC_SEARCH_BUTTON)));
  });
  ASSERT_TRUE(program.WaitForSearchEnd());
  ASSERT_TRUE(program.WaitForSorts());
  const Rows as_found{"cherry x", "ABC x", "apple x", Sjis("ＡＢＣ x"), "banana x", "late x"};
  EXPECT_EQ(program.Column(0), as_found);

  // The new search's first click sorts ascending.
  Notify(program, LVN_COLUMNCLICK, 0);
  ASSERT_TRUE(program.WaitForSorts());
  EXPECT_EQ(program.Column(0),
            (Rows{"ABC x", Sjis("ＡＢＣ x"), "apple x", "banana x", "cherry x", "late x"}));
}

TEST_F(ManyRowsTest, TheSelectionAndTheFocusStayOnTheirRows) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  ASSERT_TRUE(program.Search("w"));
  const std::vector<Row> found = Shown(program);
  // The first is the focused one too.
  const std::vector<int> picked{1234, 17, 2500, 3999};

  // A row as the sort must keep it: its texts and, since the sort is
  // stable, how many rows with the same texts lie above it.
  using Identity = std::pair<Row, int>;
  auto identity = [](const std::vector<Row>& rows, int place) {
    const auto at = static_cast<std::size_t>(place);
    return Identity(rows[at],
                    static_cast<int>(std::count(rows.begin(), rows.begin() + place, rows[at])));
  };
  std::vector<Identity> want;
  for (int r : picked) want.push_back(identity(found, r));
  std::sort(want.begin(), want.end());

  struct Case {
    const char* name;
    bool select_after_click;  // the selection changes while the sort runs
  } cases[] = {{"selected before the click", false}, {"selected while it sorts", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(program.Search("w"));
    program.RunOnUi([&] {
      if (!c.select_after_click) program.SelectRows(picked);
      ClickOnUi(program, 0);
      if (c.select_after_click) program.SelectRows(picked);
    });
    ASSERT_TRUE(program.WaitForSorts());
    const std::vector<Row> shown = Shown(program);
    ASSERT_EQ(shown, SortedAsTheRuleSays(found, 0, true));
    std::vector<Identity> got;
    for (int r : program.SelectedRows()) got.push_back(identity(shown, r));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
    const int focused = program.FocusedRow();
    ASSERT_GE(focused, 0);
    EXPECT_EQ(identity(shown, focused), identity(found, picked.front()));
  }

  // Every row selected: every row stays so, and the focus moves.
  ASSERT_TRUE(program.Search("w"));
  std::vector<int> every_row(found.size());
  std::iota(every_row.begin(), every_row.end(), 0);
  std::rotate(every_row.begin(), every_row.begin() + picked.front(), every_row.end());
  program.RunOnUi([&] {
    program.SelectRows(every_row);
    ClickOnUi(program, 0);
  });
  ASSERT_TRUE(program.WaitForSorts());
  const std::vector<Row> shown = Shown(program);
  EXPECT_EQ(program.SelectedRows().size(), found.size());
  ASSERT_GE(program.FocusedRow(), 0);
  EXPECT_EQ(identity(shown, program.FocusedRow()), identity(found, picked.front()));
}

TEST_F(ResultListTest, DoubleClickAndEnterOpenTheFirstSelectedRowOpenOpensThemAll) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  ASSERT_TRUE(program.Search("x"));
  program.SelectRows({2, 4});
  Notify(program, NM_DBLCLK);
  std::vector<HWND> viewers = program.Viewers();
  ASSERT_EQ(viewers.size(), 1u);
  EXPECT_EQ(WindowText(viewers[0]), "apple x");
  SendMessageA(program.main(), WM_SYSCOMMAND, IDM_CLOSE_ALL, 0);

  // Enter in the list is the list's own: it opens, it does not search.
  HWND list = program.item(IDC_RESULT_LIST);
  program.RunOnUi([&] { SetFocus(list); });
  PostMessageA(list, WM_KEYDOWN, VK_RETURN, 0);
  PostMessageA(list, WM_KEYUP, VK_RETURN, 0);
  program.RunOnUi([] {});
  EXPECT_EQ(program.Viewers().size(), 1u);
  EXPECT_EQ(program.RowCount(), 6);
  SendMessageA(program.main(), WM_SYSCOMMAND, IDM_CLOSE_ALL, 0);

  SendMessageA(program.main(), WM_COMMAND, IDM_OPEN, 0);
  viewers = program.Viewers();
  ASSERT_EQ(viewers.size(), 2u);
  Rows titles{WindowText(viewers[0]), WindowText(viewers[1])};
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (Rows{"apple x", "banana x"}));
  SendMessageA(program.main(), WM_SYSCOMMAND, IDM_CLOSE_ALL, 0);

  // Nothing selected: nothing opens.
  program.SelectRows({});
  Notify(program, NM_DBLCLK);
  SendMessageA(program.main(), WM_COMMAND, IDM_OPEN, 0);
  EXPECT_TRUE(program.Viewers().empty());
}

TEST_F(ResultListTest, ContextMenuOnARowOffersOpenInBold) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  ASSERT_TRUE(program.Search("x"));
  HWND list = program.item(IDC_RESULT_LIST);
  program.SelectRows({1});
  RECT row{};
  row.left = LVIR_LABEL;
  SendMessageA(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
  POINT on_row{row.left + 2, (row.top + row.bottom) / 2};
  ClientToScreen(list, &on_row);

  PostMessageA(program.main(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list),
               MAKELPARAM(on_row.x, on_row.y));
  HWND popup = WaitForWindow(program.ui_thread_id(), "#32768", nullptr);
  ASSERT_NE(popup, nullptr);
  auto menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 2);
  EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(IDM_OPEN));
  EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), static_cast<UINT>(IDM_OPEN));
  char text[32] = "";
  GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_EQ(std::string(text), Sjis("開く(&O)"));
  EXPECT_EQ(GetMenuItemID(menu, 1), static_cast<UINT>(IDM_COPY));
  GetMenuStringA(menu, 1, text, sizeof text, MF_BYPOSITION);
  EXPECT_EQ(std::string(text), Sjis("コピー(&C)"));
  // Dismissed: nothing opens.
  program.RunOnUi([] { EndMenu(); });
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(popup); }));
  program.RunOnUi([] {});
  EXPECT_TRUE(program.Viewers().empty());

  // Below the last row, and from the keyboard (-1, -1): no menu, at once.
  ASSERT_TRUE(program.Search("late"));
  POINT below{row.left + 2, 0};
  RECT client{};
  GetClientRect(list, &client);
  below.y = client.bottom - 2;
  ClientToScreen(list, &below);
  for (LPARAM at : {MAKELPARAM(below.x, below.y), MAKELPARAM(-1, -1)}) {
    DWORD_PTR result = 0;
    EXPECT_TRUE(SendMessageTimeoutA(program.main(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list),
                                    at, SMTO_NORMAL, 3000, &result));
  }
}

// The clipboard's text in a format, or "(none)".
std::wstring ClipboardUnicode() {
  std::wstring text = L"(none)";
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

std::string ClipboardBytes() {
  std::string text = "(none)";
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const auto* p = static_cast<const char*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void PutOnClipboard(const wchar_t* text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const std::size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(block), text, bytes);
  GlobalUnlock(block);
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
}

class CopyTest : public ResultListTest {
 protected:
  CopyTest() {
    dics_.Add("c.DIC",
              "#ガッコウ (がっこう)\n"
              "        学校\n"
              "        ★キョウシツ\n"
              "\n"
              "#キョウシツ\n"
              "        教室\n");
  }

  // A key pressed in the list with Ctrl (and Shift) held, as the UI thread
  // sees the keyboard.
  static void PressInList(ProgramDriver& program, WPARAM key, bool shift) {
    auto hold = [&](BYTE state) {
      program.RunOnUi([&] {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = state;
        keys[VK_SHIFT] = shift ? state : 0;
        SetKeyboardState(keys);
      });
    };
    hold(0x80);
    SendMessageA(program.item(IDC_RESULT_LIST), WM_KEYDOWN, key, 0);
    hold(0);
  }
};

TEST_F(CopyTest, CopiesTheSelectedRowsHeadwordsOrEntriesTopFirst) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  ASSERT_TRUE(program.Search(Sjis("ウ")));
  ASSERT_EQ(program.Column(0), (Rows{Sjis("ガッコウ (がっこう)"), Sjis("キョウシツ")}));
  program.SelectRows({1, 0});

  PressInList(program, 'C', false);
  EXPECT_EQ(ClipboardUnicode(), L"ガッコウ (がっこう)\r\nキョウシツ");
  EXPECT_EQ(ClipboardBytes(), Sjis("ガッコウ (がっこう)\r\nキョウシツ"));

  // Whole entries as a viewer shows them, an empty line between two.
  PressInList(program, 'C', true);
  const wchar_t entries[] =
      L"#ガッコウ (がっこう)\r\n        学校\r\n        ★キョウシツ\r\n"
      L"\r\n"
      L"#キョウシツ\r\n        教室\r\n";
  EXPECT_EQ(ClipboardUnicode(), entries);

  // The context menu's "コピー(&C)": the headwords again; one row alone.
  program.SelectRows({1});
  SendMessageA(program.main(), WM_COMMAND, IDM_COPY, 0);
  EXPECT_EQ(ClipboardUnicode(), L"キョウシツ");
}

TEST_F(CopyTest, WithoutCtrlOrASelectionTheClipboardKeepsItsText) {
  ProgramDriver program(gate_, dics_.SearchSettings());
  ASSERT_TRUE(program.Search(Sjis("ウ")));
  PutOnClipboard(L"kept");
  program.SelectRows({0});
  SendMessageA(program.item(IDC_RESULT_LIST), WM_KEYDOWN, 'C', 0);
  EXPECT_EQ(ClipboardUnicode(), L"kept");
  program.SelectRows({});
  PressInList(program, 'C', false);
  SendMessageA(program.main(), WM_COMMAND, IDM_COPY, 0);
  EXPECT_EQ(ClipboardUnicode(), L"kept");
}

}  // namespace
}  // namespace zek::win32::testing
