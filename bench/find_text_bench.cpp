// FindText and FindTextIn of each term in every headword and body text of
// the file, as the scan compares them (here unfolded).
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/bench_data.h"
#include "core/search/find_text.h"
#include "tests/support/find_text_forms.h"

namespace zek::bench {
namespace {

// Counts the texts that hold the term, not its occurrences: a text with two matches adds 1.
void BM_FindText(benchmark::State& state) {
  const Term& term = kTerms[state.range(0)];
  // Fetched ahead of the loop, so loading and splitting the file stay out of the timing.
  const std::vector<std::string>& texts = MatchedTexts();
  std::int64_t found = 0;
  for (auto _ : state) {
    // Starting again at 0 makes the reported count that of one pass, however many iterations run.
    found = 0;
    for (const std::string& text : texts) found += FindText(text.c_str(), term.bytes) != nullptr;
    // Keeps the compiler from dropping searches whose result is otherwise unused.
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel(term.name);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * MatchedBytes()));
  state.counters["found"] = static_cast<double>(found);
}
// DenseRange includes both ends, hence the - 1: arguments 0, 1 and 2, one per term.
BENCHMARK(BM_FindText)->DenseRange(0, std::size(kTerms) - 1)->Unit(benchmark::kMillisecond);

void BM_FindTextIn(benchmark::State& state) {
  const Term& term = kTerms[state.range(0)];
  // The key's length is measured once here, outside the timing.
  const std::string_view key(term.bytes, std::strlen(term.bytes));
  const std::vector<std::string>& texts = MatchedTexts();
  std::int64_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (const std::string& text : texts) found += FindTextIn(text, key) != std::string_view::npos;
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel(term.name);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * MatchedBytes()));
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_FindTextIn)->DenseRange(0, std::size(kTerms) - 1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zek::bench
