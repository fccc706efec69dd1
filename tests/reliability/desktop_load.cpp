// zek_desktop_load: one search of a large corpus in the desktop program's main
// window, watched from its own UI thread. Not a test (no time or memory
// target lives in the tests); tests/reliability/desktop_load.sh runs it over
// bench/corpus and prints what it measured:
//
//   - whether the UI thread kept serving events during the run: a 10 ms
//     heartbeat timer records the longest gap between its ticks, and paint
//     events of the window are counted while the worker runs;
//   - the memory: resident size before the search and its peak during it,
//     against what the result rows themselves hold (the row records plus
//     their headword bytes).
//
//   zek_desktop_load --dir DIR --term TERM [--txt] [--lnk] [--fuzzy]
//                    [--max-gap-ms N] [--min-rows N]
//
// Exits 0 when the run listed at least --min-rows rows (default 1,000,000),
// the longest heartbeat gap stayed under --max-gap-ms (default 500), the
// window painted during the run, and the memory grew by no more than what
// the rows need, with 5% for the blocks they live in, plus 32 MiB that a
// search holds whatever it finds (the file in hand, rows on their way to the
// list, glyphs drawn; about 11 MiB for a search of 180,000 rows); 1 otherwise.
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "app/qt/code_page_edit.h"
#include "app/qt/ids.h"
#include "app/qt/main_window.h"
#include "app/qt/program.h"
#include "app/qt/program_state.h"
#include "app/qt/result_model.h"
#include "platform/cp932.h"
#include "platform/default_file_system.h"

namespace {

long long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long long pages = 0;
  long long resident = 0;
  statm >> pages >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

// Counts paint events of one window and its children.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* window) : window_(window) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && counting) {
      auto* w = qobject_cast<QWidget*>(watched);
      if (w != nullptr && (w == window_ || window_->isAncestorOf(w))) ++paints;
    }
    return false;
  }
  bool counting = false;
  long long paints = 0;

 private:
  QWidget* window_;
};

struct Options {
  std::string dir;
  std::string term;
  bool txt = false;
  bool lnk = false;
  bool fuzzy = false;
  long long max_gap_ms = 500;
  long long min_rows = 1000000;
};

bool Parse(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--dir") {
      o->dir = value();
    } else if (a == "--term") {
      o->term = value();
    } else if (a == "--txt") {
      o->txt = true;
    } else if (a == "--lnk") {
      o->lnk = true;
    } else if (a == "--fuzzy") {
      o->fuzzy = true;
    } else if (a == "--max-gap-ms") {
      o->max_gap_ms = std::stoll(value());
    } else if (a == "--min-rows") {
      o->min_rows = std::stoll(value());
    } else {
      return false;
    }
  }
  return !o->dir.empty() && !o->term.empty();
}

}  // namespace

int main(int argc, char** argv) {
  zek::qt::PrepareDisplay();  // as the program does
  QApplication app(argc, argv);
  Options o;
  if (!Parse(argc, argv, &o)) {
    std::fprintf(stderr,
                 "usage: zek_desktop_load --dir DIR --term TERM [--txt] [--lnk] [--fuzzy] "
                 "[--max-gap-ms N] [--min-rows N]\n");
    return 2;
  }
  zek::Cp932Result term = zek::Utf8ToCp932(o.term);
  if (term.status != zek::Cp932Status::kOk || term.bytes.empty()) {
    std::fprintf(stderr, "the term cannot be written in code page 932\n");
    return 2;
  }

  zek::FileSystem& fs = zek::DefaultFileSystem();
  zek::qt::ProgramState state(fs);
  zek::CopyBounded(state.settings.DicDir, sizeof state.settings.DicDir, o.dir);
  zek::CopyBounded(state.settings.DicExt, sizeof state.settings.DicExt, ".DIC");
  state.settings.Fzy = o.fuzzy ? 1 : 0;
  state.settings.Txt = o.txt ? 1 : 0;
  state.settings.Lnk = o.lnk ? 1 : 0;
  zek::qt::MainWindow window(state);
  window.show();
  window.findChild<zek::qt::CodePageEdit*>(zek::qt::IdName(zek::qt::kTermBox))
      ->SetBytes(term.bytes);
  window.findChild<QCheckBox*>(zek::qt::IdName(zek::qt::kTxtCheck))->setChecked(o.txt);
  window.findChild<QCheckBox*>(zek::qt::IdName(zek::qt::kLnkCheck))->setChecked(o.lnk);

  PaintCounter paints(&window);
  app.installEventFilter(&paints);

  long long baseline = 0;
  long long peak = 0;
  long long max_gap_ms = 0;
  long long ticks = 0;
  QElapsedTimer run_clock;
  QElapsedTimer tick_clock;
  bool started = false;
  double seconds = 0;

  QTimer heartbeat;
  heartbeat.setInterval(10);
  QObject::connect(&heartbeat, &QTimer::timeout, [&] {
    long long gap = tick_clock.restart();
    if (started) {
      ++ticks;
      if (gap > max_gap_ms) max_gap_ms = gap;
      long long rss = ResidentBytes();
      if (rss > peak) peak = rss;
      if (!window.WorkerExists()) {
        seconds = static_cast<double>(run_clock.elapsed()) / 1000.0;
        paints.counting = false;
        heartbeat.stop();
        app.quit();
      }
    }
  });
  QTimer::singleShot(500, [&] {
    baseline = ResidentBytes();
    peak = baseline;
    paints.counting = true;
    started = true;
    run_clock.start();
    tick_clock.start();
    heartbeat.start();
    window.SearchCommand();
  });
  app.exec();

  const zek::qt::ResultModel* model = window.result_model();
  const long long rows = model->rowCount();
  long long headword_bytes = 0;
  for (int r = 0; r < rows; ++r) {
    headword_bytes += static_cast<long long>(model->Row(r).headword.size());
  }
  const long long need = rows * static_cast<long long>(sizeof(zek::qt::ResultRow)) + headword_bytes;
  const long long growth = peak - baseline;
  struct rusage usage;
  ::getrusage(RUSAGE_SELF, &usage);

  const double mib = 1024.0 * 1024.0;
  std::printf("rows listed           %lld\n", rows);
  std::printf("search time           %.1f s\n", seconds);
  std::printf("UI heartbeat          %lld ticks, longest gap %lld ms\n", ticks, max_gap_ms);
  std::printf("paint events in run   %lld\n", paints.paints);
  std::printf("resident before       %.1f MiB\n", static_cast<double>(baseline) / mib);
  std::printf("resident peak         %.1f MiB (ru_maxrss %.1f MiB)\n",
              static_cast<double>(peak) / mib, static_cast<double>(usage.ru_maxrss) * 1024.0 / mib);
  std::printf("growth                %.1f MiB\n", static_cast<double>(growth) / mib);
  std::printf("rows need             %.1f MiB (%zu-byte records, %.1f headword bytes a row)\n",
              static_cast<double>(need) / mib, sizeof(zek::qt::ResultRow),
              rows > 0 ? static_cast<double>(headword_bytes) / static_cast<double>(rows) : 0.0);

  bool ok = true;
  if (rows < o.min_rows) {
    std::printf("FAIL: fewer than %lld rows\n", o.min_rows);
    ok = false;
  }
  if (max_gap_ms >= o.max_gap_ms) {
    std::printf("FAIL: the UI thread stalled for %lld ms\n", max_gap_ms);
    ok = false;
  }
  if (paints.paints == 0) {
    std::printf("FAIL: no repaint during the run\n");
    ok = false;
  }
  if (growth > need + need / 20 + 32 * 1024 * 1024LL) {
    std::printf("FAIL: memory grew by more than what the rows need, 5%%, and 32 MiB\n");
    ok = false;
  }
  std::printf("%s\n", ok ? "OK" : "NOT OK");
  return ok ? 0 : 1;
}
