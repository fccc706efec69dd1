// The scan of one file, against the literal reference walk in
// tests/support/reference_scan. Single-threaded, so that it runs thousands
// of inputs a second: whole runs, with their scanning threads, are
// search_run_fuzzer's.
//
// Input (scan_input.h): the options, flags and stop bytes, the term, the
// file. The options byte picks Txt, Lnk, Fzy, Yom and Dfl and whether the
// scan is a links-only one (SearchJob::links_only), so that the corpus holds
// inputs of every combination, each kept for what it reaches; each input is
// scanned with both scan methods, once to the end and once stopped (when the
// stop byte asks for a stop), and the host calls (progress texts, repaints,
// results, in order) must be the reference's call for call.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/dictionary/dic_file.h"
#include "core/search/host_output.h"
#include "core/search/run_knobs.h"
#include "core/search/scan.h"
#include "core/settings/settings.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/scan_input.h"
#include "tests/support/recording_host.h"
#include "tests/support/reference_scan.h"
#include "tests/support/whole_file_scan.h"

namespace {

void CheckOne(const zek::DicFile& file, const zek::ScanKey& key,
              const zek::testing::ReferenceOptions& o, zek::ScanMethod method,
              const std::vector<std::string>& want) {
  std::atomic<std::int32_t> run_flag{1};
  zek::testing::RecordingHost host;
  host.record_found = o.found;
  if (o.stop_after_calls >= 0) {
    host.on_call = [&](const std::string&) {
      if (static_cast<int>(host.calls.size()) >= o.stop_after_calls) run_flag.store(0);
    };
  }
  zek::HostOutput out(host, run_flag, o.dic_count);
  out.SetRow(o.row, o.path);
  bool finished = zek::ScanDictionary(key, file, o.recorded_size, out);

  if (host.calls != want) {
    std::fprintf(stderr,
                 "scan differs: txt=%d lnk=%d fzy=%d links-only=%d method=%d stop=%d size=%u\n",
                 o.txt, o.lnk, o.fzy, o.links_only, static_cast<int>(method), o.stop_after_calls,
                 o.recorded_size);
    zek::fuzz::ReportFirstDifference(want, host.calls);
  }
  ZEK_FUZZ_CHECK(host.calls == want);
  // The scan reports a stop only when one was asked for.
  ZEK_FUZZ_CHECK(finished || run_flag.load() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) return 0;
  zek::fuzz::InputReader in(data, size);
  const zek::fuzz::ScanInput input = zek::fuzz::ReadScanInput(in);

  // One copy for the scans, which only read it; one for the reference, which
  // moves its read position.
  const zek::DicFilePtr file = zek::fuzz::FileOf(input.file);
  const zek::DicFilePtr ref_file = zek::fuzz::FileOf(input.file);

  zek::testing::ReferenceOptions o = input.reference_options();
  o.recorded_size = input.RecordedSize();
  o.row = input.far_row() ? 299 : 0;
  o.dic_count = input.far_row() ? 300 : 1;
  const zek::Settings settings = input.settings();
  std::vector<zek::DictionaryForm> forms;
  for (const std::string& f : o.forms) forms.push_back({f, ""});
  const std::string_view term = input.search_term();
  const zek::ScanKey keys[] = {
      zek::MakeScanKey(term, settings, zek::ScanMethod::kAuto, o.links_only, forms),
      zek::MakeScanKey(term, settings, zek::ScanMethod::kLineByLine, o.links_only, forms)};
  for (int stop_after : {-1, input.stop == 0 ? -2 : input.stop % 24 + 1}) {
    if (stop_after == -2) continue;
    o.stop_after_calls = stop_after;
    ref_file->position = 0;
    const std::vector<std::string> want = zek::testing::ReferenceScan(*ref_file, term, o);
    CheckOne(*file, keys[0], o, zek::ScanMethod::kAuto, want);
    CheckOne(*file, keys[1], o, zek::ScanMethod::kLineByLine, want);
  }
  return 0;
}
