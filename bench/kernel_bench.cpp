// Each byte kernel with variants (kernel.h), in every level this processor
// runs, over the bytes the scan gives it: the figures that keep a variant in
// the tree (FoldSpan's are in fold_text_bench.cpp). The first argument is the
// level (0 scalar, 1 sse2, 2 avx2); a kernel without a variant of its own at
// a level runs the one below it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "bench/force_kernel.h"
#include "core/dictionary/line_cursor.h"
#include "core/search/scan.h"
#include "core/settings/settings.h"
#include "core/text/bytes.h"
#include "core/text/kernel.h"
#include "core/text/line_kernels.h"

namespace zek::bench {
namespace {

std::size_t BytesOf(const std::vector<std::string>& texts) {
  std::size_t n = 0;
  for (const std::string& text : texts) n += text.size();
  return n;
}

// The key of a fuzzy scan of the term with body text and links, which holds
// the units as the scan jumps between them.
ScanKey FuzzyKey(const Term& term) {
  Settings settings;
  settings.Txt = 1;
  settings.Lnk = 1;
  settings.Fzy = 1;
  return MakeScanKey(term.bytes, settings, ScanMethod::kAuto);
}

// How many places `find` (a search over [p, p + len)) finds in the file,
// each search going on from the place after the last.
template <typename Find>
std::int64_t CountAll(const std::string& hay, Find find) {
  std::int64_t found = 0;
  const char* end = hay.data() + hay.size();
  for (const char* p = hay.data(); (p = find(p, static_cast<std::size_t>(end - p))) != nullptr;
       ++p) {
    ++found;
  }
  return found;
}

// Every occurrence of the term in the file, one FindBytes after another.
void BM_KernelFindBytes(benchmark::State& state) {
  std::optional<ScopedKernel> forced;
  if (!ForceKernel(state, forced)) return;
  const Term& term = kTerms[state.range(1)];
  const std::string& hay = DictionaryBytes();
  const std::size_t n = std::strlen(term.bytes);
  std::int64_t found = 0;
  for (auto _ : state) {
    found = CountAll(
        hay, [&](const char* p, std::size_t len) { return FindBytes(p, len, term.bytes, n); });
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel(std::string(KernelName(forced->kernel())) + " " + term.name);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * hay.size()));
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_KernelFindBytes)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// Every place where a unit of the term's fuzzy key (body text and links)
// begins, one FindAnyOf after another, as the scan jumps between them. Of
// the terms only the katakana word's key has units: the others keep a needle.
void BM_KernelFindAnyOf(benchmark::State& state) {
  std::optional<ScopedKernel> forced;
  if (!ForceKernel(state, forced)) return;
  const Term& term = kTerms[state.range(1)];
  const ScanKey key = FuzzyKey(term);
  if (!key.have_units) {
    state.SkipWithError("the key has no units");
    return;
  }
  const std::string& hay = DictionaryBytes();
  std::int64_t found = 0;
  for (auto _ : state) {
    found =
        CountAll(hay, [&](const char* p, std::size_t len) { return FindAnyOf(p, len, key.units); });
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel(std::string(KernelName(forced->kernel())) + " " + term.name);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * hay.size()));
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_KernelFindAnyOf)->ArgsProduct({{0, 1, 2}, {2}})->Unit(benchmark::kMillisecond);

// The file's deliveries one after another, as the scan walks every line:
// FindBreakOrZero once a line.
void BM_KernelLineWalk(benchmark::State& state) {
  std::optional<ScopedKernel> forced;
  if (!ForceKernel(state, forced)) return;
  // A DicFile's block: the bytes and one zero byte after them.
  std::string block = DictionaryBytes();
  block.push_back('\0');
  const std::int64_t size = static_cast<std::int64_t>(block.size() - 1);
  std::int64_t lines = 0;
  for (auto _ : state) {
    lines = 0;
    for (std::int64_t at = 0; at < size; at = NextDelivery(block.data(), size, at).next) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.SetLabel(KernelName(forced->kernel()));
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_KernelLineWalk)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Every headword of the file, as a headwords-only scan tests them, against
// the byte filter of a fuzzy key: an English word whose letters are all too
// common to jump between.
void BM_KernelHoldsAnyByte(benchmark::State& state) {
  std::optional<ScopedKernel> forced;
  if (!ForceKernel(state, forced)) return;
  Settings settings;
  settings.Fzy = 1;
  const ScanKey key = MakeScanKey("eat", settings, ScanMethod::kAuto);
  if (!key.have_byte_filter || key.filter_count > ScanKey::kMaxVectorFilter) {
    state.SkipWithError("the key has no byte filter of a few bytes");
    return;
  }
  const ByteSet set(key.filter_bytes.data(), key.filter_count);
  const std::vector<std::string>& texts = HeadwordTexts();
  std::int64_t passed = 0;
  for (auto _ : state) {
    passed = 0;
    for (const std::string& text : texts) passed += HoldsAnyByte(text.data(), text.size(), set);
    benchmark::DoNotOptimize(passed);
  }
  state.SetLabel(KernelName(forced->kernel()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BytesOf(texts)));
  state.counters["passed"] = static_cast<double>(passed);
}
BENCHMARK(BM_KernelHoldsAnyByte)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zek::bench
