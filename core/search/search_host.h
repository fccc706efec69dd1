// SearchHost: what a search run tells its front-end.
//
// A run tells of events and values, never of a window's verbs; each
// front-end makes of them what it shows (the window programs through
// frontend/window_search_host.h). The calls arrive in this order within a
// run:
//
//   RunStarted(),
//   [ShowNoDictionaryMessage() when no dictionary file was found],
//   { ShowProgress(progress) | AddResult(...) }*,
//   RunEnded(summary)
//
// Every call is made on the worker thread and must return only once the
// front-end has carried it out (ShowNoDictionaryMessage: once the user has
// dismissed it). What a call hands over by reference or view lives only for
// the call.
//
// The path from the worker to the window, and why each step on it exists.
// A search of the 500 MB benchmark corpus makes about 27,000 of these calls
// in 0.15 s: a progress step (a window's status text, then its repaint)
// every few microseconds, and the worker waits for each. Anything a call
// costs on either thread is paid 27,000 times (a step allocates nothing on
// the way to the window), so:
//
//   1. Read-ahead (core/search/read_ahead.h). While the worker waits for the
//      window, scanning threads of the run open and scan the files (large
//      ones in parts) ahead and queue what the scan would tell the host; the
//      worker makes those calls in order and tests RunFlag where a plain run
//      would. Without it the desktop took 1.54-1.63x the time of
//      zek-search for the same search; with one reading thread 0.94-1.12x.
//   2. The bridge's watching (app/qt/search_bridge.cpp). A posted event and
//      a condition-variable wake per call cost about 30 us each, twice a
//      step; instead the UI thread watches for the next call 100 us after
//      each one and the worker watches for its call to be done for up to
//      2 ms before it sleeps. The UI thread still serves its own events at
//      least every 4 ms (longest gap measured 10-14 ms). On one processor
//      nobody watches.
//   3. Found rows wait in one place, the bridge's queue, and join the list
//      on the window's 20 ms tick (and before any call but a progress step):
//      a list told of every small batch repaints itself each time, and the
//      repaint at every progress step would then paint it too.
//   4. The status line (app/qt/status_text.h) draws each piece of a
//      progress text once into a picture and repaints only the cells that
//      changed: a step costs 3.5-5 us of UI time, against 30 us for a label.
//   5. X11 without shared-memory images (app/qt/program.cpp): with them the
//      backing store waits for the X server before painting the same place
//      again, a round trip per step (2.2 s under Xvfb for a 0.3 s search).
//   6. Pacing (frontend/window_search_host.h). The window programs let a
//      progress step through at most once per 20 ms row tick (each file's
//      last step and the end sequence always, in order): a person sees no
//      more, and under Wine each of a step's two sent messages costs about a
//      millisecond, which made zek.exe 20-40x slower than zek-search.exe.
#ifndef ZEK_CORE_SEARCH_SEARCH_HOST_H_
#define ZEK_CORE_SEARCH_SEARCH_HOST_H_

#include <chrono>
#include <cstdint>
#include <string_view>

namespace zek {

// What a run did, for a front-end to tell when it has ended.
struct RunSummary {
  std::uint64_t entries_listed = 0;  // AddResult calls
  std::int32_t files_total = 0;      // DicCount
  // Files opened and scanned, wholly or until a stop: after a stop, the
  // files whose calls reached the host (not those a reader thread had read
  // ahead of it).
  std::int32_t files_scanned = 0;
  // Files that could not be read: when the run finished, every row not
  // scanned; after a stop, those the run tried and failed.
  std::int32_t files_skipped = 0;
  // From the run's first step to the end of its file loop, without the time
  // the no-dictionary message waited for the user.
  std::chrono::microseconds elapsed{0};
  // A stop request (STOP, Ctrl-C, a failed output) ended the table rebuild
  // or the file loop.
  bool stopped = false;
  // The run looked for what links to its term (SearchJob::links_only).
  bool links_only = false;
};

// Where a listed entry matched first, in the order the entry is read.
enum class MatchPlace : std::uint8_t {
  kHead,     // the headword line's text before its reading
  kReading,  // the headword line's reading (Yom on)
  kBody,     // a body line (Txt on)
  kLink,     // a link line's target (Lnk on, or a links-only run)
};

// How a listed entry was found.
struct FoundBy {
  // -1: through the term itself; else the index into SearchJob::forms of
  // the dictionary form its head (or reading) equals.
  std::int32_t form = -1;
  MatchPlace place = MatchPlace::kHead;
};

// A progress step: the file being scanned has reached another percentage.
struct Progress {
  // Of the size the file's DicTable row recorded (above 100 when the file
  // has grown since).
  std::int64_t percent = 0;
  std::int32_t file = 0;        // the row's number, 1 for the table's first
  std::int32_t file_count = 0;  // DicCount
  std::string_view path;        // the row's path, in the OS narrow encoding
};

class SearchHost {
 public:
  virtual ~SearchHost() = default;

  // The run has begun: RunFlag has just become 1.
  virtual void RunStarted() = 0;
  // No dictionary file was found under DicDir; waits for the user where a
  // front-end asks one.
  virtual void ShowNoDictionaryMessage() = 0;
  // At every change of the scanned file's percentage, its first too.
  virtual void ShowProgress(const Progress& progress) = 0;
  // One matching entry: its raw headword (code page 932, suffix included),
  // its DicTable row, the offset of its headword line and how it matched.
  virtual void AddResult(std::string_view headword, std::uint32_t row, std::uint32_t offset,
                         FoundBy found) = 0;
  // The run's last call, after RunFlag has become 0: what it did
  // (frontend/run_summary_text.h words it).
  virtual void RunEnded(const RunSummary& summary) = 0;
};

}  // namespace zek

#endif  // ZEK_CORE_SEARCH_SEARCH_HOST_H_
