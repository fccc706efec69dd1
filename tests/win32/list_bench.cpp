// Not a test: the result list under load. A search whose every entry
// matches sends a million rows through the worker-to-window path into the
// virtual list; meanwhile a probe on the UI thread's queue measures the
// longest time a posted message (as input and painting are) waited. Then a
// header click sorts the million rows. Prints time, memory and the longest
// pause, and for the click the time until the sorted rows are in the list
// (the sort runs off the UI thread) and the longest pause meanwhile, and
// how long a new search started during a sort holds the window. Run with
// run-under-wine.sh.

// The system headers need <windows.h> before them.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>
// clang-format on

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "app/win32/resource_ids.h"
#include "platform/default_file_system.h"
#include "tests/win32/program_driver.h"

using namespace zek::win32::testing;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double MegabytesInUse() {
  PROCESS_MEMORY_COUNTERS_EX counters{};  // the working set: Wine keeps no private count
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                       sizeof counters);
  return static_cast<double>(counters.WorkingSetSize) / (1 << 20);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
  DictionaryFolder dics;
  std::string text;
  text.reserve(static_cast<std::size_t>(rows) * 24);
  for (int i = 0; i < rows; ++i) {
    // Headwords in an order a sort must change.
    text += "#w" + std::to_string((i * 7919LL) % rows) + "\n        x\n";
  }
  dics.Add("big.DIC", text.c_str());
  zek::Settings settings = dics.SearchSettings();
  ProgramDriver program(zek::DefaultFileSystem(), settings);
  std::printf("dictionary of %d entries written; searching\n", rows);
  const double before = MegabytesInUse();

  // The longest time a posted message waits on the UI thread while
  // `work` runs.
  auto longest_wait_during = [&program](const std::function<void()>& work) {
    std::atomic<bool> probing{true};
    double longest = 0;
    std::thread probe([&] {
      while (probing.load()) {
        Clock::time_point sent = Clock::now();
        program.RunOnUi([] {});
        double waited = Ms(Clock::now() - sent);
        if (waited > longest) longest = waited;
        Sleep(5);
      }
    });
    work();
    probing.store(false);
    probe.join();
    return longest;
  };

  Clock::time_point start = Clock::now();
  const double longest_wait = longest_wait_during([&] {
    SetWindowTextA(program.item(IDC_TERM_BOX), "w");
    program.PressSearch();
    program.RunOnUi([] {});
    program.WaitForSearchEnd(std::chrono::minutes(30));
  });
  const double search_ms = Ms(Clock::now() - start);
  const double after = MegabytesInUse();

  NMLISTVIEW click{};
  click.hdr.hwndFrom = program.item(IDC_RESULT_LIST);
  click.hdr.idFrom = IDC_RESULT_LIST;
  click.hdr.code = LVN_COLUMNCLICK;
  click.iItem = -1;
  click.iSubItem = 0;
  double click_ms = 0;
  start = Clock::now();
  const double sort_wait = longest_wait_during([&] {
    SendMessageA(program.main(), WM_NOTIFY, IDC_RESULT_LIST, reinterpret_cast<LPARAM>(&click));
    click_ms = Ms(Clock::now() - start);
    program.WaitForSorts(std::chrono::minutes(5));
  });
  const double sort_ms = Ms(Clock::now() - start);
  const std::string first_rows = program.RowText(0, 0) + ", " + program.RowText(1, 0);

  // A new search while a sort runs: the search command waits until no
  // sorter thread reads the rows it drops.
  SendMessageA(program.main(), WM_NOTIFY, IDC_RESULT_LIST, reinterpret_cast<LPARAM>(&click));
  start = Clock::now();
  SendMessageA(program.main(), WM_COMMAND, MAKEWPARAM(IDC_SEARCH_BUTTON, BN_CLICKED),
               reinterpret_cast<LPARAM>(program.item(IDC_SEARCH_BUTTON)));
  const double search_during_sort_ms = Ms(Clock::now() - start);
  program.WaitForSearchEnd(std::chrono::minutes(30));

  std::printf("rows listed        %d of %d\n", program.RowCount(), rows);
  std::printf("search + listing   %.0f ms (%.2f us a row)\n", search_ms, search_ms * 1000 / rows);
  std::printf("longest UI wait    %.1f ms (a posted message, probed every 5 ms)\n", longest_wait);
  std::printf("memory             %.1f MB before, %.1f MB after (%.0f bytes a row)\n", before,
              after, (after - before) * (1 << 20) / rows);
  std::printf("sort by word       %.0f ms to the sorted list (the click's message %.0f ms)\n",
              sort_ms, click_ms);
  std::printf("longest UI wait    %.1f ms while it sorts\n", sort_wait);
  std::printf("first rows         %s\n", first_rows.c_str());
  std::printf("search command     %.0f ms, started while a sort ran\n", search_during_sort_ms);
  return 0;
}
