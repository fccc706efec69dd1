// Read-ahead: the file loop of a search run with the files, and the parts of
// large files, read and scanned on scanning threads, ahead of the host calls.
//
// The host's calls are synchronous: on the desktop each progress step waits
// for the window to show and paint it, and a plain run would read and scan
// nothing meanwhile; and one thread scans one part of the disk's data at a
// time. So scanning threads take the files in table order, a large file in
// parts of a few MiB, read each through a bounded window and queue what the
// scan would have told the host, per part. The worker takes the parts in
// order and makes those calls itself, in the same order, testing RunFlag at
// the same points; it joins each part to the one before (an entry left open
// at a part's end, the percentage shown last). The calls, their order and
// where a stop cuts them off are those of the plain file loop.
//
// Used by SearchRun only (search_run.cpp). ScanWithReadAhead runs on the
// worker thread, which makes every host call; the scanning threads it starts
// through the run's Executor, and waits for, share with it only the queue
// (under its mutex), the read-only table and key, the FileSystem and the open
// files (read from any thread) and RunFlag.
//
// Memory: each scanning thread holds one window (and where a FileSystem
// serves its files whole, as the tests' in-memory one does, every file open
// for scanning is held whole); each part not yet replayed holds at most
// kPartBudget bytes of queued calls (its scanner waits beyond that), all of
// them together at most twice that a thread (more only in the part the
// worker takes from), and at most eight parts a thread are out at once.
#ifndef ZEK_CORE_SEARCH_READ_AHEAD_H_
#define ZEK_CORE_SEARCH_READ_AHEAD_H_

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/search/run_knobs.h"

namespace zek {

class Executor;
class FileSystem;
class HostOutput;
struct DicTable;
struct ScanKey;

// Whether a run with this knob reads ahead on `processors` (kAuto: on more
// than one).
bool UseReadAhead(ReadAhead mode, int processors);

// The scanning threads a run with these knobs starts: knobs.threads, or
// with 0 the `processors` this process may run on, at most kMaxScanThreads.
int ScanThreads(const RunKnobs& knobs, int processors);

// More threads than this gained nothing on the benchmark corpus (the
// worker's calls, then the memory bus, bound the run).
inline constexpr int kMaxScanThreads = 8;

// Files larger than this are scanned in parts of this size (by the nearest
// places where a delivery begins), several at once.
inline constexpr std::int64_t kPartBytes = 4 << 20;

// The file loop over every row of `table`, scanned for `key` on scanning
// threads of `executor` (knobs: their number, window and part size; with
// none given, as many as its processors allow), its calls made through
// `out`. False, with no call made, when no thread could be started.
bool ScanWithReadAhead(const ScanKey& key, const DicTable& table, FileSystem& fs, HostOutput& out,
                       std::atomic<std::int32_t>& RunFlag, Executor& executor,
                       const RunKnobs& knobs);

}  // namespace zek

#endif  // ZEK_CORE_SEARCH_READ_AHEAD_H_
