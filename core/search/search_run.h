// SearchRun: one search over every dictionary file, and ScanDictionary, the
// scan of one file.
//
// The run folds the term, rebuilds the DicTable, scans each row's file and
// reports to its SearchHost (see search_host.h for the order of calls). It
// runs on the worker thread the front-end made for it, which makes every host
// call; on more than one processor a reader thread of the run's own opens
// and scans the files a little ahead of those calls (the calls, their order
// and where a stop cuts them off are the same either way). The only signal
// from the front-end is RunFlag (1 while running; the front-end writes 0 to
// ask for a stop, tested between folder entries, before each file and after
// every line).
//
// Matching, per entry (a headword line and the body lines that follow it,
// up to the next headword or other line); at most one result per entry:
//   headword      always; the " (reading)" suffix is cut before matching
//   link target   when Lnk is 1 (lines marked ★ ◆ → at bytes 8-9), suffix cut
//   body text     when Txt is 1 (from byte 8), link lines too when Lnk is not 1
// With Fzy on, the term and every compared text are folded first (FoldText).
#ifndef ZEK_CORE_SEARCH_SEARCH_RUN_H_
#define ZEK_CORE_SEARCH_SEARCH_RUN_H_

#include <atomic>
#include <cstdint>
#include <string_view>

#include "core/settings/settings.h"
#include "core/text/sjis.h"

namespace zek {

class FileSystem;
class SearchHost;
struct DicFile;
struct DicTable;

// What a run searches for, with the run's own copy of the settings, taken
// when it was started (so a settings dialog may change the record meanwhile).
struct SearchJob {
  char SearchTerm[kTermCapacity] = "";  // code page 932, never empty
  Settings settings;
};

// How ScanDictionary walks a file. Every method gives the same host calls;
// kLineByLine is the plain walk, kept for comparison.
enum class ScanMethod { kAuto, kLineByLine };

struct ScanParams {
  std::uint32_t row = 0;            // DicTable row index
  std::string_view path;            // the row's path, for the progress text
  std::uint32_t recorded_size = 0;  // the row's size, for the percentage
  std::int32_t dic_count = 0;       // DicCount, for the progress text
  bool txt = false;                 // Txt is 1
  bool lnk = false;                 // Lnk is 1
  bool fzy = false;                 // Fzy is not 0
  std::string_view key;             // SearchKey: the folded term
  SearchHost* host = nullptr;
  const std::atomic<std::int32_t>* run_flag = nullptr;
  ScanMethod method = ScanMethod::kAuto;
};

// Scans one open file. Returns false when a stop request ended the scan.
bool ScanDictionary(const ScanParams& params, const DicFile& file);

// Whether the files are read and scanned on a reader thread ahead of the
// host calls. kAuto: when there is more than one processor.
enum class ReadAhead { kAuto, kNever, kAlways };

// The worker's whole run. `table` is the program's one DicTable.
void SearchRun(const SearchJob& job, DicTable& table, FileSystem& fs, SearchHost& host,
               std::atomic<std::int32_t>& RunFlag, ScanMethod method = ScanMethod::kAuto,
               ReadAhead read_ahead = ReadAhead::kAuto);

}  // namespace zek

#endif  // ZEK_CORE_SEARCH_SEARCH_RUN_H_
