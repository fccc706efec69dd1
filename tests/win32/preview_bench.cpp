// Not a test: how soon the preview pane follows the keyboard. A search
// lists every entry of a large dictionary; then Down moves the list's focus
// row by row, each key sent to the list and waited for, which covers the
// list's own work, the focus change's notification and the pane's reading
// of one entry from its file. Prints the median, 99th percentile and
// longest time per key with the pane on, and the same with it off (the
// list's own share). Run with run-under-wine.sh:
//   zek_win32_preview_bench.exe [ENTRIES [KEYS [BODY_LINES]]]

// The system headers need <windows.h> before them.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/win32/resource_ids.h"
#include "platform/default_file_system.h"
#include "tests/win32/program_driver.h"

using namespace zek::win32::testing;
using Clock = std::chrono::steady_clock;

namespace {

struct Figures {
  double median = 0;
  double p99 = 0;
  double longest = 0;
};

Figures Walk(const zek::Settings& settings, int keys) {
  ProgramDriver program(zek::DefaultFileSystem(), settings);
  if (!program.Search("w")) std::printf("the search did not end\n");
  HWND list = program.item(IDC_RESULT_LIST);
  HWND pane = program.item(IDC_PREVIEW_PANE);
  program.RunOnUi([&] { SetFocus(list); });
  SendMessageA(list, WM_KEYDOWN, VK_HOME, 0);
  std::vector<double> ms;
  ms.reserve(static_cast<std::size_t>(keys));
  std::wstring last;
  int unchanged = 0;
  for (int i = 0; i < keys; ++i) {
    const Clock::time_point sent = Clock::now();
    SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    SendMessageA(list, WM_KEYUP, VK_DOWN, 0);
    if (pane != nullptr) {
      wchar_t head[64] = L"";
      GetWindowTextW(pane, head, 64);
      if (last == head) ++unchanged;
      last = head;
    }
  }
  if (unchanged > 0) std::printf("  the pane did not change for %d keys\n", unchanged);
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back()};
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  const int entries = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int keys = argc > 2 ? std::atoi(argv[2]) : 500;
  const int body_lines = argc > 3 ? std::atoi(argv[3]) : 6;
  DictionaryFolder dics;
  std::string text;
  for (int i = 0; i < entries; ++i) {
    text += "#w" + std::to_string(i) + "\n";
    for (int line = 0; line < body_lines; ++line) {
      text += "        line " + std::to_string(line) + " of the entry w" + std::to_string(i) + "\n";
    }
    text += "        ★w" + std::to_string(i + 1) + "\n";
  }
  dics.Add("big.DIC", text.c_str());
  std::printf("dictionary of %d entries (%zu bytes); %d keys each way\n", entries, text.size(),
              keys);
  zek::Settings settings = dics.SearchSettings();
  for (int preview : {1, 0}) {
    settings.Prv = preview;
    const Figures f = Walk(settings, keys);
    std::printf(
        "preview %s: per Down key median %.2f ms, 99th percentile %.2f ms, longest %.2f ms\n",
        preview != 0 ? "on " : "off", f.median, f.p99, f.longest);
  }
  return 0;
}
