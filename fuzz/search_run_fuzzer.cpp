// Whole search runs, with and without the files read ahead on scanning
// threads, against the literal reference walk in tests/support/reference_scan
// over each of the run's files.
//
// Input: a knobs byte, then the input of scan_fuzzer (scan_input.h). The run
// goes over two copies of the file, the second with the flags byte's
// recorded size, is stopped with the host call the stop byte names (if it
// names one) and searches with the options byte's Txt, Lnk, Fzy, Yom, Dfl
// (and the term's forms) and links-only. Each input is run twice: without read-ahead, through a window
// of a few bytes; and with it, on the one to three scanning threads the
// knobs byte asks for, with windows and parts of a few bytes (or the run's
// own sizes when its bit 7 is set) and (flags bit 6) scanners that may queue
// only a few calls ahead of the worker. Both must make the reference's calls,
// stopped at the same call.
//
// The runs take their scanning threads from one KeptThreads for the whole
// fuzzing process, so an input starts no thread once the pool holds the
// three the knobs can ask for.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/dictionary/dic_file.h"
#include "core/dictionary/dic_table.h"
#include "core/search/messages.h"
#include "core/search/run_knobs.h"
#include "core/search/search_run.h"
#include "core/text/sjis.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/kept_threads.h"
#include "fuzz/scan_input.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/recording_host.h"
#include "tests/support/reference_scan.h"

namespace {

constexpr const char* kPaths[] = {"/d/a.DIC", "/d/b.DIC"};

zek::SearchJob JobOf(const zek::fuzz::ScanInput& input) {
  zek::SearchJob job;
  const std::string_view term = input.search_term();
  zek::CopyBounded(job.SearchTerm, sizeof job.SearchTerm, term.substr(0, term.find('\0')));
  if (job.SearchTerm[0] == '\0') job.SearchTerm[0] = 'a';  // never empty when a run starts
  job.settings = input.settings();
  job.links_only = input.links_only();
  for (const std::string& f : input.forms()) job.forms.push_back({f, ""});
  zek::CopyBounded(job.settings.DicDir, sizeof job.settings.DicDir, "/d");
  return job;
}

// The calls of a whole run over the two files, stopped with call `stop_at`
// (1-based; -1: never).
std::vector<std::string> WholeRun(const zek::SearchJob& job, zek::testing::FakeFileSystem& fs,
                                  int stop_at, const zek::RunKnobs& knobs) {
  std::atomic<std::int32_t> run_flag{0};
  zek::testing::RecordingHost host;
  host.record_found = job.settings.Yom == 1 || job.settings.Dfl == 1;
  host.on_call = [&](const std::string&) {
    if (static_cast<int>(host.calls.size()) == stop_at) run_flag.store(0);
  };
  zek::DicTable table;
  // Never destroyed: libFuzzer may end the process from any input.
  static zek::fuzz::KeptThreads& threads = *new zek::fuzz::KeptThreads(4);
  zek::SearchRun(job, table, fs, host, run_flag, threads, knobs);
  return host.calls;
}

// The same run by the reference walk: the opening calls, the scan of each
// file up to the call that stops the run (RunFlag is tested before each
// file, so none after it), the closing calls.
std::vector<std::string> ReferenceRun(const zek::SearchJob& job, const zek::fuzz::ScanInput& input,
                                      int stop_at) {
  std::vector<std::string> calls = {"enable 0", std::string("caption ") + zek::kStopCaption};
  for (std::uint32_t row = 0; row < 2; ++row) {
    const int left = stop_at - static_cast<int>(calls.size());
    if (stop_at >= 0 && left <= 0) break;
    zek::testing::ReferenceOptions o = input.reference_options();
    o.path = kPaths[row];
    o.row = row;
    o.dic_count = 2;
    o.recorded_size =
        row == 0 ? static_cast<std::uint32_t>(input.file.size()) : input.RecordedSize();
    o.stop_after_calls = stop_at >= 0 ? left : -1;
    const zek::DicFilePtr file = zek::fuzz::FileOf(input.file);
    const std::vector<std::string> scan = zek::testing::ReferenceScan(*file, job.SearchTerm, o);
    calls.insert(calls.end(), scan.begin(), scan.end());
  }
  calls.insert(calls.end(), {"enable 1", std::string("caption ") + zek::kSearchCaption, "idle"});
  return calls;
}

void CheckRun(const zek::SearchJob& job, zek::testing::FakeFileSystem& fs, int stop_at,
              const zek::RunKnobs& knobs, const std::vector<std::string>& want) {
  const std::vector<std::string> got = WholeRun(job, fs, stop_at, knobs);
  if (got != want) {
    std::fprintf(stderr,
                 "run differs: read-ahead=%d threads=%d window=%zu part=%lld budget=%zu stop=%d\n",
                 knobs.read_ahead == zek::ReadAhead::kAlways, knobs.threads, knobs.window_bytes,
                 static_cast<long long>(knobs.part_bytes), knobs.part_budget_bytes, stop_at);
    zek::fuzz::ReportFirstDifference(want, got);
  }
  ZEK_FUZZ_CHECK(got == want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) return 0;
  zek::fuzz::InputReader in(data, size);
  const std::uint8_t knob_bits = in.Byte();
  const zek::fuzz::ScanInput input = zek::fuzz::ReadScanInput(in);
  const zek::SearchJob job = JobOf(input);

  zek::testing::FakeFileSystem fs;
  fs.AddFile(kPaths[0], std::string(input.file));
  fs.AddFile(kPaths[1], std::string(input.file));
  fs.SetListedSize(kPaths[1], input.RecordedSize());
  const int stop_at = input.stop == 0 ? -1 : input.stop % 64 + 1;
  const std::vector<std::string> want = ReferenceRun(job, input, stop_at);

  zek::RunKnobs plain;
  plain.read_ahead = zek::ReadAhead::kNever;
  plain.window_bytes = 1 + input.flags % 7;
  CheckRun(job, fs, stop_at, plain, want);

  zek::RunKnobs ahead;
  ahead.read_ahead = zek::ReadAhead::kAlways;
  ahead.threads = 1 + knob_bits % 3;
  if (!(knob_bits & 0x80)) {
    ahead.window_bytes = 1 + input.stop % 5;
    ahead.part_bytes = 1 + (knob_bits >> 2) % 16;
  }
  if (input.flags & 0x40) ahead.part_budget_bytes = 1 + input.stop % 200;
  CheckRun(job, fs, stop_at, ahead, want);
  return 0;
}
