// zek_qt_bench DIR TERM [RUNS]: times a search from the Search command to
// the last row shown in the desktop program's window, over the dictionaries
// under DIR, and how responsive the window stays meanwhile: the longest gap
// between two ticks of a 10 ms timer on the UI thread, and how long a STOP
// takes to end the run. Compare with zek-search writing to a file:
//   time zek-search -d DIR -- TERM > /tmp/out
// Run it on a display (tests/qt/with-display.sh) or with QT_QPA_PLATFORM=offscreen.
// With ZEK_BENCH_STEPS=N set it times N progress steps of the status line.
// With ZEK_BENCH_SORT=1 set it times header clicks instead: on the rows of a
// finished search (the longest gap in the UI thread's event handling from
// the click on, the time to the sorted list shown, and the resident size
// the click added), and during a run
// (how much longer the run takes than without the click). ZEK_BENCH_TXT=1
// ticks "＋テキスト" first. With ZEK_BENCH_PREVIEW=N set it times the
// preview pane: N presses of Down in the list of a finished search, each
// from the key to the pane showing the new row's entry, painted.
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/qt/code_page_edit.h"
#include "app/qt/entry_text_box.h"
#include "app/qt/font_factory.h"
#include "app/qt/ids.h"
#include "app/qt/main_window.h"
#include "app/qt/program.h"
#include "app/qt/program_state.h"
#include "app/qt/result_model.h"
#include "app/qt/result_view.h"
#include "app/qt/status_text.h"
#include "core/search/search_host.h"
#include "core/text/sjis.h"
#include "platform/default_file_system.h"

namespace {

struct Run {
  double seconds = 0;
  int rows = 0;
  double longest_gap_ms = 0;
};

Run SearchOnce(zek::qt::MainWindow& window, QPushButton* search, double stop_after_ms) {
  QElapsedTimer clock;
  qint64 last_tick = 0;
  double longest_gap = 0;
  QTimer ticker;
  ticker.setInterval(10);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    qint64 now = clock.nsecsElapsed();
    longest_gap = std::max(longest_gap, (now - last_tick) / 1e6);
    last_tick = now;
  });
  bool stopped = false;
  // The program's own event loop, which sleeps while it has nothing to do.
  QEventLoop loop;
  QTimer watch;
  watch.setInterval(1);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!window.WorkerExists()) loop.quit();
    if (!stopped && stop_after_ms > 0 && clock.nsecsElapsed() / 1e6 >= stop_after_ms) {
      search->click();  // STOP
      stopped = true;
      clock.restart();  // from here: how long the STOP takes
      last_tick = 0;
    }
  });
  clock.start();
  ticker.start();
  watch.start();
  search->click();
  loop.exec();
  // The last rows and their painting.
  QApplication::processEvents();
  window.repaint();
  Run r;
  r.seconds = clock.nsecsElapsed() / 1e9;
  r.rows = window.result_model()->rowCount();
  r.longest_gap_ms = longest_gap;
  return r;
}

// The longest gap between two ticks of a 10 ms timer on the UI thread while
// it lives.
class GapWatch {
 public:
  GapWatch() {
    ticker_.setInterval(10);
    QObject::connect(&ticker_, &QTimer::timeout, [this] {
      qint64 now = clock_.nsecsElapsed();
      longest_ms_ = std::max(longest_ms_, (now - last_) / 1e6);
      last_ = now;
    });
    clock_.start();
    ticker_.start();
  }
  double longest_ms() const { return longest_ms_; }

 private:
  QElapsedTimer clock_;
  QTimer ticker_;
  qint64 last_ = 0;
  double longest_ms_ = 0;
};

// The process's resident size now.
double ResidentMiB() {
  long pages = 0;
  long resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// A click on the header of `column`, as the header reports it.
void ClickHeader(zek::qt::MainWindow& window, int column) {
  auto* list = window.findChild<zek::qt::ResultView*>(zek::qt::IdName(zek::qt::kResultList));
  emit list->horizontalHeader()->sectionClicked(column);
}

// Header clicks on the rows of a finished search: the time from the click
// to the sorted list painted, the longest gap meanwhile, and how much the
// resident size grew by the click.
void SortFinishedRows(zek::qt::MainWindow& window, QPushButton* search, int column, int clicks) {
  Run r = SearchOnce(window, search, 0);
  zek::qt::ResultModel* model = window.result_model();
  for (int i = 0; i < clicks; ++i) {
    bool sorted = false;
    QMetaObject::Connection c =
        QObject::connect(model, &QAbstractItemModel::layoutChanged, [&] { sorted = true; });
    const double resident_before = ResidentMiB();
    QElapsedTimer clock;
    GapWatch gaps;
    clock.start();
    ClickHeader(window, column);
    while (!sorted && clock.elapsed() < 30000) {
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    window.repaint();
    double shown_ms = clock.nsecsElapsed() / 1e6;
    // Events of the next 200 ms too: a sort must not stall the window later.
    while (clock.elapsed() < shown_ms + 200) QApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(c);
    std::printf(
        "click %d on column %d, %d rows: sorted list shown after %.1f ms; "
        "longest UI gap %.1f ms; resident %+.1f MiB\n",
        i + 1, column, r.rows, shown_ms, gaps.longest_ms(), ResidentMiB() - resident_before);
  }
}

// A header click during a run, once `rows` rows are listed: how much longer
// the run takes than a run without one. The runs alternate, one without a
// click and one with, so that each pair meets the same load of a shared
// machine; the median of the pairs' differences is the figure.
void SortDuringRun(zek::qt::MainWindow& window, QPushButton* search, int rows, int runs) {
  zek::qt::ResultModel* model = window.result_model();
  std::vector<double> slower_ms;
  for (int i = 0; i < runs; ++i) {
    double plain = SearchOnce(window, search, 0).seconds;
    QTimer watch;
    watch.setInterval(1);
    bool clicked = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!clicked && model->rowCount() >= rows) {
        ClickHeader(window, 0);
        clicked = true;
      }
    });
    watch.start();
    Run r = SearchOnce(window, search, 0);
    slower_ms.push_back((r.seconds - plain) * 1000);
    std::printf(
        "run with a click at %d rows: %.3f s to the last of %d rows (%+.0f ms against "
        "%.3f s without, just before); longest UI gap %.1f ms%s\n",
        rows, r.seconds, r.rows, slower_ms.back(), plain, r.longest_gap_ms,
        clicked ? "" : " (no click: too few rows)");
  }
  std::sort(slower_ms.begin(), slower_ms.end());
  std::printf("a click during a run: median %+.0f ms (%+.0f to %+.0f ms) over %d pairs\n",
              slower_ms[slower_ms.size() / 2], slower_ms.front(), slower_ms.back(), runs);
}

// Presses of Down in the list of a finished search with the preview on: the
// time from each key to the pane's new entry painted, and what lay between
// two presses on the UI thread.
void StepThroughPreview(zek::qt::MainWindow& window, QPushButton* search, int presses) {
  Run r = SearchOnce(window, search, 0);
  window.SetPreview(true);
  auto* list = window.findChild<zek::qt::ResultView*>(zek::qt::IdName(zek::qt::kResultList));
  zek::qt::EntryTextBox* pane = window.preview_pane();
  list->setFocus();
  list->setCurrentIndex(window.result_model()->index(0, 0));
  QApplication::processEvents();
  std::vector<double> ms;
  std::size_t bytes = 0;
  for (int i = 0; i < presses && i + 1 < r.rows; ++i) {
    QElapsedTimer clock;
    clock.start();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(list, &down);
    pane->viewport()->repaint();
    list->viewport()->repaint();
    ms.push_back(clock.nsecsElapsed() / 1e6);
    bytes += pane->entry().text.size();
    QApplication::processEvents();
  }
  if (ms.empty()) {
    std::printf("too few rows for the preview\n");
    return;
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  std::printf(
      "preview: %zu presses of Down over %d rows: key to the pane painted median %.2f ms, "
      "95th percentile %.2f ms, longest %.2f ms; %.0f bytes an entry\n",
      sorted.size(), r.rows, sorted[sorted.size() / 2], sorted[sorted.size() * 95 / 100],
      sorted.back(), static_cast<double>(bytes) / static_cast<double>(sorted.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: zek_qt_bench DIR TERM [RUNS]\n");
    return 2;
  }
  zek::qt::PrepareDisplay();  // as the program does
  QApplication app(argc, argv);
  zek::qt::InstallFontSubstitutions();
  int runs = argc > 3 ? std::atoi(argv[3]) : 5;
  zek::FileSystem& fs = zek::DefaultFileSystem();
  zek::qt::ProgramState state(fs);
  zek::CopyBounded(state.settings.DicDir, sizeof state.settings.DicDir, argv[1]);
  zek::qt::MainWindow window(state);
  window.show();
  // Under a window manager the window is exposed a while after show(), and
  // until then nothing is painted.
  QElapsedTimer exposing;
  exposing.start();
  do {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  } while (!(window.windowHandle() && window.windowHandle()->isExposed()) &&
           exposing.elapsed() < 5000);
  window.findChild<zek::qt::CodePageEdit*>(zek::qt::IdName(zek::qt::kTermBox))
      ->setText(QString::fromLocal8Bit(argv[2]));
  auto* search = window.findChild<QPushButton*>(zek::qt::IdName(zek::qt::kSearchButton));
  if (std::getenv("ZEK_BENCH_TXT") != nullptr) {
    window.findChild<QCheckBox*>(zek::qt::IdName(zek::qt::kTxtCheck))->setChecked(true);
  }
  if (const char* presses = std::getenv("ZEK_BENCH_PREVIEW")) {
    StepThroughPreview(window, search, std::max(1, std::atoi(presses)));
    return 0;
  }
  if (std::getenv("ZEK_BENCH_SORT") != nullptr) {
    SortFinishedRows(window, search, 0, runs);
    SortFinishedRows(window, search, 1, 2);
    int rows = window.result_model()->rowCount() / 2;
    SortDuringRun(window, search, rows, runs);
    return 0;
  }

  // ZEK_BENCH_STEPS=N: the UI thread's share of N progress steps alone (a
  // status text, then the paint at once), without a search or a worker.
  if (const char* steps = std::getenv("ZEK_BENCH_STEPS")) {
    int n = std::max(1, std::atoi(steps));
    auto* status = window.findChild<zek::qt::StatusText*>();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < n; ++i) {
      int file = i / 100 % 123;
      char path[32];
      std::snprintf(path, sizeof path, "/dic/corpus/part-%03d.DIC", file);
      status->SetProgress(zek::ProgressText({i % 100, file + 1, 123, path}),
                          zek::qt::StatusText::Paint::kByCaller);
      status->PaintNow();
    }
    std::printf("%d progress steps: %.2f us each\n", n, clock.nsecsElapsed() / 1e3 / n);
    return 0;
  }
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    Run r = SearchOnce(window, search, 0);
    times.push_back(r.seconds);
    std::printf("run %d: %.3f s to the last of %d rows; longest UI gap %.1f ms\n", i + 1, r.seconds,
                r.rows, r.longest_gap_ms);
  }
  std::sort(times.begin(), times.end());
  std::printf("median: %.3f s\n", times[times.size() / 2]);
  Run s = SearchOnce(window, search, 30);
  std::printf("STOP after 30 ms: run ended %.1f ms after it with %d rows; longest UI gap %.1f ms\n",
              s.seconds * 1000, s.rows, s.longest_gap_ms);
  return 0;
}
