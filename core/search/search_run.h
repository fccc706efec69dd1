// SearchRun: one search over every dictionary file.
//
// The run folds the term, rebuilds the DicTable, scans each row's file
// (scan.h holds the match rules) and reports to its SearchHost (see
// search_host.h for the order of calls). It runs on the worker thread the
// front-end made for it, which makes every host call; on more than one of
// its executor's processors, scanning threads started there (read_ahead.h)
// open and scan the files, and parts of large files, ahead of those calls (the calls, their
// order and where a stop cuts them off are the same either way). Each file
// is scanned through a bounded window over what FileSystem::OpenFile gives:
// on POSIX and on Windows only the window is read, never the whole file.
// The only signal from the front-end is RunFlag (1 while running; the
// front-end writes 0 to ask for a stop, tested between folder entries, before
// each file and after every line).
//
// Used by every front-end's worker. Tests, fuzzers and the benchmark that
// compare the run's fast paths with its plain ones pass knobs through the
// overload in run_knobs.h.
#ifndef ZEK_CORE_SEARCH_SEARCH_RUN_H_
#define ZEK_CORE_SEARCH_SEARCH_RUN_H_

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/search/deinflect.h"
#include "core/settings/settings.h"
#include "core/text/sjis.h"

namespace zek {

class Executor;
class FileSystem;
class SearchHost;
struct DicTable;

// What a run searches for, with the run's own copy of the settings, taken
// when it was started (so a settings dialog may change the record meanwhile).
struct SearchJob {
  char SearchTerm[kTermCapacity] = "";  // code page 932, never empty
  Settings settings;
  // A search for what links to a word: link targets alone are matched
  // (suffix cut), neither headwords nor body text, whatever Txt and Lnk hold;
  // Fzy applies as ever. A mode of this run only, never stored.
  bool links_only = false;
  // With Dfl on: the term's dictionary forms (Deinflect), which its maker
  // fills; an entry whose whole head (or reading, with Yom on) equals one is
  // listed too, and AddResult names the form by its index here.
  std::vector<DictionaryForm> forms;
};

// The worker's whole run. `table` is the program's one DicTable; `executor`
// says how many processors the run may use and gives it its scanning
// threads.
void SearchRun(const SearchJob& job, DicTable& table, FileSystem& fs, SearchHost& host,
               std::atomic<std::int32_t>& RunFlag, Executor& executor);

}  // namespace zek

#endif  // ZEK_CORE_SEARCH_SEARCH_RUN_H_
