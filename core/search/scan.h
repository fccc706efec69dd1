// The scan of one dictionary file for one ScanKey (scan_key.h), read through
// a window (ScanFileRange).
//
// Matching, per entry (a headword line and the body lines that follow it,
// up to the next headword or other line); at most one result per entry:
//   headword      always; the " (reading)" suffix is cut before matching
//   link target   when Lnk is 1 (lines marked ★ ◆ → at bytes 8-9), suffix cut
//   body text     when Txt is 1 (from byte 8), link lines too when Lnk is not 1
// With Yom on, a headword or link target also matches when its reading (the
// folded text after its first " (", less one final ")") holds the term; a
// match never spans head and reading. With Dfl on, a headword also matches
// when its whole head (or reading, with Yom) equals one of the dictionary
// forms; body and link lines use the term alone.
// With Fzy on, the term and every compared text are folded first (FoldText).
// A links-only run (SearchJob::links_only) matches link targets alone: no
// headword and no body text, whatever Txt and Lnk hold.
//
// Used by the search run (search_run.cpp on the worker thread, read_ahead.cpp
// on its scanning threads) and by the tests, fuzzers and benchmark, which make
// their keys with MakeScanKey as the run does. A ScanKey is made once per run
// and only read after that, so scans on several threads may share it. A scan
// runs on the thread that calls it and calls its ScanOutput there. The walks
// over a window's entries are in entry_walk.h; the calls a scan makes on the
// host, in host_output.h.
#ifndef ZEK_CORE_SEARCH_SCAN_H_
#define ZEK_CORE_SEARCH_SCAN_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/search/scan_key.h"
#include "core/search/search_host.h"

namespace zek {

class ReadableFile;

// Where a scan's progress steps and results go, and how it learns of a stop:
// straight to the host in HostOutput (host_output.h); into the read-ahead's
// queue.
class ScanOutput {
 public:
  // A progress step: the percentage differs from the one shown last.
  virtual void Progress(std::int64_t percentage) = 0;
  // A matching entry: its raw headword, the offset of its headword line and
  // how it matched.
  virtual void Result(std::string_view headword, std::int64_t entry_offset, FoundBy found) = 0;
  // A scan begun with ScanStart::kInside: a body or link line (`place`)
  // before the part's first headword or other line matches, so the entry
  // that the bytes before left open, if one is, has its result here. Only
  // such a scan calls it, before any other call.
  virtual void CarriedResult(MatchPlace /*place*/) {}

  // The test of RunFlag after every line (and every headword the scan
  // visits): true ends the scan. It comes with every line, so it stays a
  // count, a load and a compare, and calls the output only at the tests it
  // asked to hear: a virtual call at every test made a body-text search over
  // the benchmark corpus some 13% slower.
  bool Stopped() {
    if (--tests_before_heard_ < 0 && HearTest()) return true;
    return run_flag_.load(std::memory_order_relaxed) != 1;
  }

 protected:
  static constexpr std::int64_t kNeverHeard = INT64_MAX;

  explicit ScanOutput(const std::atomic<std::int32_t>& run_flag) : run_flag_(run_flag) {}
  ~ScanOutput() = default;

  // HearTest() comes with the test after `passed` more tests.
  void HearTestAfter(std::int64_t passed) { tests_before_heard_ = passed; }
  // A test asked for with HearTestAfter; it asks again for the next one it
  // wants to hear. True ends the scan (RunFlag is read after it otherwise).
  virtual bool HearTest() {
    HearTestAfter(kNeverHeard);
    return false;
  }

 private:
  const std::atomic<std::int32_t>& run_flag_;
  std::int64_t tests_before_heard_ = kNeverHeard;
};

// Where a scan of the bytes [begin, end) of a file begins: at the file's
// start, or inside it, with the bytes before scanned apart (on another
// thread, at the same time), so that whether an entry is open at `begin` and
// which percentage was shown last are not known.
//
// A scan kInside starts with no percentage shown, so its first progress step
// may repeat the one the bytes before showed last: the caller drops it then.
// A matching body or link line before its first headword or other line is
// told as CarriedResult.
enum class ScanStart { kFileStart, kInside };

// What the scan of [begin, end) leaves for the bytes after it.
struct ScanSeam {
  // A headword or other line was seen (always for kFileStart): the three
  // below are the state at `end`. Otherwise the state at `end` is the one at
  // `begin`, except that a CarriedResult closed any open entry.
  bool closed = false;
  bool in_entry = false;  // inside an entry that has no result yet
  std::int64_t entry_offset = 0;
  std::string headword;  // raw, of the open entry
};

// The window of ScanFileRange on the scanning threads of a run when none is
// asked for: large enough that the bytes read again at each window's cut do
// not count, small enough to stay in the processor's cache. On a cold cache
// the kernel's time filling the page cache for several threads at once grew
// with the size of each read (0.12 s of system time over 500 MB at 64 KiB,
// 0.16 s at 256 KiB, 0.23 s at 1 MiB, 8 threads); warm, the three were alike.
inline constexpr std::size_t kScanWindowBytes = 64u << 10;

// The window of a run that scans on one thread (its worker alone on one
// processor, or one scanning thread): fewer reads, 4% faster than 64 KiB.
inline constexpr std::size_t kOneThreadWindowBytes = 256u << 10;

// Scans the bytes [begin, end) of `file` through a window of `window_bytes`
// (any size from 1; buffer, reused from call to call, grows to a little over
// it) with the deliveries, results, progress steps and stop tests of one
// scan of the whole file. `begin` is 0 with kFileStart; with
// kInside it and `end` are places where a delivery begins whatever precedes
// them (NextSureStart), or `end` is the file's size. `seam`, when given,
// receives the state at `end`. False when a stop request ended the scan.
bool ScanFileRange(const ScanKey& key, ReadableFile& file, std::int64_t begin, std::int64_t end,
                   std::uint32_t recorded_size, ScanStart start, std::size_t window_bytes,
                   std::vector<char>& buffer, ScanOutput& out, ScanSeam* seam = nullptr);

// The first offset at or after `at` where a delivery begins whatever bytes
// came before: right after a line feed, or after a carriage return that no
// line feed follows; 0 for 0, the file's size when there is none.
std::int64_t NextSureStart(ReadableFile& file, std::int64_t at);

}  // namespace zek

#endif  // ZEK_CORE_SEARCH_SCAN_H_
