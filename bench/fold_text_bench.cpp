// FoldText and FoldSpan over every headword and body text of the file, the
// folding a fuzzy search does for each text it compares.
#include <benchmark/benchmark.h>

#include "bench/bench_data.h"
#include "core/search/fold_text.h"
#include "core/text/sjis.h"

namespace zek::bench {
namespace {

void BM_FoldText(benchmark::State& state, bool fuzzy) {
  const std::vector<std::string>& texts = MatchedTexts();
  char folded[kLineCapacity];
  for (auto _ : state) {
    for (const std::string& text : texts) {
      FoldText(folded, text.c_str(), fuzzy);
      benchmark::DoNotOptimize(folded);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * MatchedBytes()));
  state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK_CAPTURE(BM_FoldText, fuzzy, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FoldText, copy, false)->Unit(benchmark::kMillisecond);

void BM_FoldSpan(benchmark::State& state) {
  const std::vector<std::string>& texts = MatchedTexts();
  char folded[kLineCapacity];
  std::size_t total = 0;
  for (auto _ : state) {
    for (const std::string& text : texts) total += FoldSpan(folded, text);
    benchmark::DoNotOptimize(total);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * MatchedBytes()));
}
BENCHMARK(BM_FoldSpan)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zek::bench
