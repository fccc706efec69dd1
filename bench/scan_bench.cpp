// ScanDictionary over one whole file, in the option sets compare.sh times:
// headwords with fuzzy off (also as the plain line walk, for comparison),
// headwords with fuzzy on, and body text, links and fuzzy together.
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>

#include "bench/bench_data.h"
#include "core/dictionary/dic_file.h"
#include "core/search/host_output.h"
#include "core/search/scan.h"
#include "core/search/search_host.h"
#include "core/settings/settings.h"
#include "frontend/progress_text.h"
#include "tests/support/whole_file_scan.h"

namespace zek::bench {
namespace {

// Counts what a front-end would be asked to show.
class CountingHost final : public SearchHost {
 public:
  void RunStarted() override {}
  void ShowNoDictionaryMessage() override {}
  // Each step's text made as a window's host makes it, so a step costs what
  // it costs a window program's worker.
  void ShowProgress(const Progress& progress) override {
    const ProgressText text(progress);
    benchmark::DoNotOptimize(text.text().data());
    ++status_texts;
  }
  void AddResult(std::string_view, std::uint32_t, std::uint32_t, FoundBy) override { ++results; }
  void RunEnded(const RunSummary&) override {}

  std::int64_t results = 0;
  std::int64_t status_texts = 0;
};

struct Options {
  bool txt, lnk, fzy;
  ScanMethod method;
};

void BM_ScanDictionary(benchmark::State& state, Options options) {
  const Term& term = kTerms[state.range(0)];
  // A DicFile's block: the bytes and one zero byte after them.
  std::string block = DictionaryBytes();
  block.push_back('\0');
  DicFile file;
  file.data = block.data();
  file.size = static_cast<std::int32_t>(block.size() - 1);

  Settings settings;
  settings.Txt = options.txt ? 1 : 0;
  settings.Lnk = options.lnk ? 1 : 0;
  settings.Fzy = options.fzy ? 1 : 0;
  const ScanKey key = MakeScanKey(term.bytes, settings, options.method);
  std::atomic<std::int32_t> run_flag{1};
  CountingHost host;
  HostOutput out(host, run_flag, 1);
  out.SetRow(0, "bench.DIC");

  for (auto _ : state) {
    host.results = 0;
    host.status_texts = 0;
    benchmark::DoNotOptimize(ScanDictionary(key, file, static_cast<std::uint32_t>(file.size), out));
  }
  state.SetLabel(term.name);
  state.SetBytesProcessed(state.iterations() * file.size);
  state.counters["results"] = static_cast<double>(host.results);
  state.counters["status"] = static_cast<double>(host.status_texts);
}

#define ZEK_SCAN_BENCHMARK(name, ...)                              \
  BENCHMARK_CAPTURE(BM_ScanDictionary, name, Options{__VA_ARGS__}) \
      ->DenseRange(0, std::size(kTerms) - 1)                       \
      ->Unit(benchmark::kMillisecond)

ZEK_SCAN_BENCHMARK(headword, false, false, false, ScanMethod::kAuto);
ZEK_SCAN_BENCHMARK(headword_line_walk, false, false, false, ScanMethod::kLineByLine);
ZEK_SCAN_BENCHMARK(headword_fuzzy, false, false, true, ScanMethod::kAuto);
ZEK_SCAN_BENCHMARK(headword_fuzzy_line_walk, false, false, true, ScanMethod::kLineByLine);
ZEK_SCAN_BENCHMARK(text_links_fuzzy, true, true, true, ScanMethod::kAuto);

}  // namespace
}  // namespace zek::bench
