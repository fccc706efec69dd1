// RunKnobs: how a search run scans, for the tests, fuzzers and benchmark that
// compare its fast paths with the plain ones, and for a front-end that lets
// the user choose the number of scanning threads (zek-search --threads); the
// others call SearchRun from search_run.h, which takes the defaults.
//
// Every setting gives the same host calls in the same order; only the speed
// and the memory differ. Plain values; any thread.
#ifndef ZEK_CORE_SEARCH_RUN_KNOBS_H_
#define ZEK_CORE_SEARCH_RUN_KNOBS_H_

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace zek {

class Executor;
class FileSystem;
class SearchHost;
struct DicTable;
struct SearchJob;

namespace detail {
enum class ScanMethod;  // scan_key_detail.h
}  // namespace detail

// Whether the files are read and scanned on scanning threads ahead of the
// host calls (read_ahead.h). kAuto: when the executor has more than one
// processor.
// kNever: on the worker alone, one file after another.
enum class ReadAhead { kAuto, kNever, kAlways };

struct RunKnobs {
  // How the scans walk the files (scan_key_detail.h): {} is kAuto, the fast
  // walks; the tests that compare them with the plain walk set it.
  detail::ScanMethod scan_method{};
  ReadAhead read_ahead = ReadAhead::kAuto;
  // Scanning threads when reading ahead; 0: the executor's processors, at
  // most kMaxScanThreads (read_ahead.h).
  int threads = 0;
  // The window each file is read through (bytes, any size from 1); 0:
  // kScanWindowBytes, or kOneThreadWindowBytes on one thread (scan.h). Tests
  // use windows of a few bytes.
  std::size_t window_bytes = 0;
  // Files larger than this are scanned in parts of it, several at once; 0:
  // kPartBytes (read_ahead.h). Tests use parts of a few bytes.
  std::int64_t part_bytes = 0;
  // What a part's scanner may queue for the worker before it waits (and
  // all parts together twice this a thread); 0: 256 KiB.
  // Tests use budgets of a few bytes.
  std::size_t part_budget_bytes = 0;
};

// SearchRun (search_run.h) with the knobs given.
void SearchRun(const SearchJob& job, DicTable& table, FileSystem& fs, SearchHost& host,
               std::atomic<std::int32_t>& RunFlag, Executor& executor, const RunKnobs& knobs);

}  // namespace zek

#endif  // ZEK_CORE_SEARCH_RUN_KNOBS_H_
