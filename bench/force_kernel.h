// ForceKernel: a benchmark run under the kernel level (core/text/kernel.h)
// its first argument names: 0 scalar, 1 sse2, 2 avx2.
#ifndef ZEK_BENCH_FORCE_KERNEL_H_
#define ZEK_BENCH_FORCE_KERNEL_H_

#include <benchmark/benchmark.h>

#include <optional>

#include "core/text/kernel.h"

namespace zek::bench {

// Forces the level of the run's first argument for as long as `forced`
// lives; false (the run skipped) when this processor does not run it.
inline bool ForceKernel(benchmark::State& state, std::optional<ScopedKernel>& forced) {
  const auto kernel = static_cast<Kernel>(state.range(0));
  if (!KernelRuns(kernel)) {
    state.SkipWithError("this processor does not run the level");
    return false;
  }
  forced.emplace(kernel);
  return true;
}

}  // namespace zek::bench

#endif  // ZEK_BENCH_FORCE_KERNEL_H_
