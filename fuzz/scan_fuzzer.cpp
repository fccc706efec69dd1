// The scan of one file under every option combination, against the literal
// reference walk in tests/support/reference_scan.
//
// Input: a flags byte (how the row's recorded size relates to the file), a
// stop byte (stop after that many host calls; 0: never), the term's length,
// the term, then the file. Each input is scanned with Txt, Lnk and Fzy in all
// eight combinations, each also as a links-only run (SearchJob::links_only),
// and with both scan methods, once to the end and once stopped; the host
// calls (progress texts, repaints, results, in order) must be the
// reference's call for call. Then a whole run over two copies of the file
// (links-only when the flags byte's high bit is set), with the files read
// ahead on a thread of their own, must make the calls of a run without
// read-ahead (through a window of a few bytes), stopped at the same call,
// with one scanning thread and with three, tiny windows and parts of a few
// bytes.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/dictionary/dic_file.h"
#include "core/dictionary/dic_table.h"
#include "core/search/run_knobs.h"
#include "core/search/scan.h"
#include "core/search/search_run.h"
#include "core/settings/settings.h"
#include "core/text/sjis.h"
#include "fuzz/fuzz_support.h"
#include "platform/thread_executor.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/recording_host.h"
#include "tests/support/reference_scan.h"

namespace {

std::uint32_t RecordedSize(std::uint8_t flags, std::size_t size) {
  switch (flags % 5) {
    case 0:
      return static_cast<std::uint32_t>(size);
    case 1:
      return 0;  // empty when listed
    case 2:
      return static_cast<std::uint32_t>(size / 3 + 1);  // grown since: past 100%
    case 3:
      return static_cast<std::uint32_t>(size * 7 + 13);
    default:
      return 0xFFFFFFFFu;
  }
}

void CheckOne(std::string_view bytes, std::string_view term,
              const zek::testing::ReferenceOptions& o, zek::ScanMethod method,
              const std::vector<std::string>& want) {
  zek::Settings settings;
  settings.Txt = o.txt ? 1 : 0;
  settings.Lnk = o.lnk ? 1 : 0;
  settings.Fzy = o.fzy ? 1 : 0;
  const zek::ScanKey key = zek::MakeScanKey(term, settings, method, o.links_only);

  std::atomic<std::int32_t> run_flag{1};
  zek::testing::RecordingHost host;
  if (o.stop_after_calls >= 0) {
    host.on_call = [&](const std::string&) {
      if (static_cast<int>(host.calls.size()) >= o.stop_after_calls) run_flag.store(0);
    };
  }
  zek::HostOutput out(host, run_flag, o.dic_count);
  out.SetRow(o.row, o.path);
  zek::DicFilePtr file = zek::fuzz::FileOf(bytes);
  bool finished = zek::ScanDictionary(key, *file, o.recorded_size, out);

  if (host.calls != want) {
    std::fprintf(stderr,
                 "scan differs: txt=%d lnk=%d fzy=%d links-only=%d method=%d stop=%d size=%u\n",
                 o.txt, o.lnk, o.fzy, o.links_only, static_cast<int>(method), o.stop_after_calls,
                 o.recorded_size);
    std::size_t i = 0;
    while (i < want.size() && i < host.calls.size() && want[i] == host.calls[i]) ++i;
    std::fprintf(stderr, "  first difference at call %zu: reference \"%s\", scan \"%s\"\n", i,
                 i < want.size() ? want[i].c_str() : "(none)",
                 i < host.calls.size() ? host.calls[i].c_str() : "(none)");
  }
  ZEK_FUZZ_CHECK(host.calls == want);
  // The scan reports a stop only when one was asked for.
  ZEK_FUZZ_CHECK(finished || run_flag.load() == 0);
}

// The calls of a whole run over /d/a.DIC and /d/b.DIC, stopped with call
// `stop_at` (1-based; -1: never). `flags`: Txt, Lnk and Fzy in bits 0-2,
// links-only in bit 3.
std::vector<std::string> WholeRun(zek::testing::FakeFileSystem& fs, std::string_view term,
                                  std::uint8_t flags, int stop_at, zek::ReadAhead read_ahead,
                                  int threads = 0, std::size_t window = 0, std::int64_t part = 0,
                                  std::size_t budget = 0) {
  zek::SearchJob job;
  zek::CopyBounded(job.SearchTerm, sizeof job.SearchTerm, term.substr(0, term.find('\0')));
  if (job.SearchTerm[0] == '\0') job.SearchTerm[0] = 'a';  // never empty when a run starts
  job.settings.Txt = flags & 1;
  job.settings.Lnk = (flags >> 1) & 1;
  job.settings.Fzy = (flags >> 2) & 1;
  job.links_only = (flags >> 3) & 1;
  zek::CopyBounded(job.settings.DicDir, sizeof job.settings.DicDir, "/d");
  std::atomic<std::int32_t> run_flag{0};
  zek::testing::RecordingHost host;
  host.on_call = [&](const std::string&) {
    if (static_cast<int>(host.calls.size()) == stop_at) run_flag.store(0);
  };
  zek::DicTable table;
  zek::RunKnobs knobs;
  knobs.read_ahead = read_ahead;
  knobs.threads = threads;
  knobs.window_bytes = window;
  knobs.part_bytes = part;
  knobs.part_budget_bytes = budget;
  zek::SearchRun(job, table, fs, host, run_flag, zek::ProcessExecutor(), knobs);
  return host.calls;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) return 0;
  zek::fuzz::InputReader in(data, size);
  const std::uint8_t flags = in.Byte();
  const std::uint8_t stop = in.Byte();
  std::string_view term = in.Bytes(in.Byte() % 90);  // past the 79-byte capacity too
  std::string_view bytes = in.Rest();

  zek::testing::ReferenceOptions o;
  o.recorded_size = RecordedSize(flags, bytes.size());
  o.row = (flags & 0x80) ? 299 : 0;  // a row past 255 must keep its number
  o.dic_count = (flags & 0x80) ? 300 : 1;
  for (int combo = 0; combo < 16; ++combo) {
    o.txt = combo & 1;
    o.lnk = combo & 2;
    o.fzy = combo & 4;
    o.links_only = combo & 8;
    for (int stop_after : {-1, stop == 0 ? -2 : stop % 24 + 1}) {
      if (stop_after == -2) continue;
      o.stop_after_calls = stop_after;
      zek::DicFilePtr ref_file = zek::fuzz::FileOf(bytes);
      const std::vector<std::string> want = zek::testing::ReferenceScan(*ref_file, term, o);
      for (zek::ScanMethod method : {zek::ScanMethod::kAuto, zek::ScanMethod::kLineByLine}) {
        CheckOne(bytes, term, o, method, want);
      }
    }
  }

  zek::testing::FakeFileSystem fs;
  fs.AddFile("/d/a.DIC", std::string(bytes));
  fs.AddFile("/d/b.DIC", std::string(bytes));
  fs.SetListedSize("/d/b.DIC", o.recorded_size);
  const int stop_at = stop == 0 ? -1 : stop % 64 + 1;
  const std::uint8_t options = static_cast<std::uint8_t>(flags >> 4);
  const std::vector<std::string> plain =
      WholeRun(fs, term, options, stop_at, zek::ReadAhead::kNever, 0, 1 + flags % 7);
  ZEK_FUZZ_CHECK(WholeRun(fs, term, options, stop_at, zek::ReadAhead::kAlways) == plain);
  // Several threads, a window of a few bytes, parts of a few bytes, and
  // scanners that may queue only a few calls ahead of the worker.
  ZEK_FUZZ_CHECK(WholeRun(fs, term, options, stop_at, zek::ReadAhead::kAlways, 3, 1 + stop % 5,
                          1 + stop % 13, (flags & 0x40) ? 1 + stop % 200 : 0) == plain);
  return 0;
}
