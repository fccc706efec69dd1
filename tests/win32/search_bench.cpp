// Not a test: a search in the real main window, from the Search command to
// its last row in the list and the window ready again, for a folder given on
// the command line. bench/window-vs-console.sh holds it against zek-search.exe
// writing the same search to a file in the same Wine prefix.
//
//   zek_win32_search_bench DIR TERM [-t]     (-t: body text as well)

// The system headers need <windows.h> before them.
// clang-format off
#include <windows.h>
// clang-format on

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/win32/resource_ids.h"
#include "core/text/sjis.h"
#include "platform/default_file_system.h"
#include "tests/win32/program_driver.h"

using namespace zek::win32::testing;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc < 3) {
    std::fprintf(stderr, "usage: zek_win32_search_bench DIR TERM [-t]\n");
    return 2;
  }
  zek::Settings settings;
  zek::CopyBounded(settings.DicDir, sizeof settings.DicDir, argv[1]);
  settings.Txt = argc > 3 && std::strcmp(argv[3], "-t") == 0 ? 1 : 0;
  ProgramDriver program(zek::DefaultFileSystem(), settings);
  SetWindowTextA(program.item(IDC_TERM_BOX), argv[2]);
  const Clock::time_point start = Clock::now();
  program.PressSearch();
  program.RunOnUi([] {});
  const bool ended = program.WaitForSearchEnd(std::chrono::minutes(30));
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  std::printf("%s rows %d search to last row %.0f ms\n", ended ? "ended" : "NOT ENDED",
              program.RowCount(), ms);
  return ended ? 0 : 1;
}
