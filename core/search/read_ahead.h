// Read-ahead: the file loop of a search run with the files opened and scanned
// on a reader thread, ahead of the host calls.
//
// The host's calls are synchronous: on the desktop each progress step waits
// for the window to show and paint it, and a plain run would read and scan
// nothing meanwhile. So a reader thread opens and scans the files ahead of
// the worker and queues what the scan would have told the host; the worker
// makes those calls, in the same order, and tests RunFlag at the same points.
// The calls, their order and where a stop cuts them off are those of the
// plain file loop.
//
// Used by SearchRun only (search_run.cpp). ScanWithReadAhead runs on the
// worker thread, which makes every host call; the reader thread it starts
// and joins shares with it only the queue (under its mutex), the read-only
// table and key, the FileSystem (opened from the reader alone) and RunFlag.
#ifndef ZEK_CORE_SEARCH_READ_AHEAD_H_
#define ZEK_CORE_SEARCH_READ_AHEAD_H_

#include <atomic>
#include <cstdint>

#include "core/search/run_knobs.h"

namespace zek {

class FileSystem;
class SearchHost;
struct DicTable;
struct ScanKey;

// Whether a run with this knob reads ahead (kAuto: on more than one processor).
bool UseReadAhead(ReadAhead mode);

// The file loop over every row of `table`, scanned for `key` on a reader
// thread. False, with no call made, when the thread could not be started.
bool ScanWithReadAhead(const ScanKey& key, const DicTable& table, FileSystem& fs, SearchHost& host,
                       std::atomic<std::int32_t>& RunFlag);

}  // namespace zek

#endif  // ZEK_CORE_SEARCH_READ_AHEAD_H_
