// FoldText and FoldSpan over every headword and body text of the file, the
// folding a fuzzy search does for each text it compares.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "bench/force_kernel.h"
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

// FoldSpan at the kernel level of the first argument (force_kernel.h) over
// every text of the file (second argument 0), its headwords (1) or its body
// texts (2).
void BM_FoldSpan(benchmark::State& state) {
  std::optional<ScopedKernel> forced;
  if (!ForceKernel(state, forced)) return;
  const std::vector<std::string>& texts = state.range(1) == 0   ? MatchedTexts()
                                          : state.range(1) == 1 ? HeadwordTexts()
                                                                : BodyTexts();
  std::size_t bytes = 0;
  for (const std::string& text : texts) bytes += text.size();
  char folded[kLineCapacity];
  std::size_t total = 0;
  for (auto _ : state) {
    for (const std::string& text : texts) total += FoldSpan(folded, text);
    benchmark::DoNotOptimize(total);
    benchmark::ClobberMemory();
  }
  const char* const kinds[] = {" texts", " headwords", " bodies"};
  state.SetLabel(std::string(KernelName(forced->kernel())) + kinds[state.range(1)]);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_FoldSpan)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zek::bench
