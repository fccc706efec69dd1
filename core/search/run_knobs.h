// RunKnobs: how a search run scans, for the tests, fuzzers and benchmark that
// compare its fast paths with the plain ones. A front-end never sets them; it
// calls SearchRun from search_run.h, which takes the defaults.
//
// Every setting gives the same host calls in the same order; only the speed
// differs. Plain values; any thread.
#ifndef ZEK_CORE_SEARCH_RUN_KNOBS_H_
#define ZEK_CORE_SEARCH_RUN_KNOBS_H_

#include <atomic>
#include <cstdint>

namespace zek {

class FileSystem;
class SearchHost;
struct DicTable;
struct SearchJob;

// How ScanDictionary walks a file. kLineByLine is the plain walk, kept for
// comparison: no prefilter, no headword jumps.
enum class ScanMethod { kAuto, kLineByLine };

// Whether the files are read and scanned on a reader thread ahead of the
// host calls. kAuto: when there is more than one processor.
enum class ReadAhead { kAuto, kNever, kAlways };

struct RunKnobs {
  ScanMethod scan_method = ScanMethod::kAuto;
  ReadAhead read_ahead = ReadAhead::kAuto;
};

// SearchRun (search_run.h) with the knobs given.
void SearchRun(const SearchJob& job, DicTable& table, FileSystem& fs, SearchHost& host,
               std::atomic<std::int32_t>& RunFlag, const RunKnobs& knobs);

}  // namespace zek

#endif  // ZEK_CORE_SEARCH_RUN_KNOBS_H_
