/*
 * Picks the highest kernel level that both the build and the processor support during static
 * initialization, and keeps it in one global that a scoped override swaps and puts back.
 */
#include "core/text/kernel.h"

#include <cassert>

namespace zek {

const char* KernelName(Kernel kernel) {
  switch (kernel) {
    case Kernel::kScalar:
      return "scalar";
    case Kernel::kSse2:
      return "sse2";
    case Kernel::kAvx2:
      return "avx2";
  }
  return "?";
}

bool KernelRuns(Kernel kernel) {
  switch (kernel) {
    case Kernel::kScalar:
      return true;
    case Kernel::kSse2:
#if defined(ZEK_KERNEL_SSE2)
      return true;
#else
      return false;
#endif
    case Kernel::kAvx2: {
#if defined(ZEK_KERNEL_AVX2)
      static const bool runs = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
      }();
      return runs;
#else
      return false;
#endif
    }
  }
  return false;
}

namespace kernel_internal {

Kernel active = [] {
  Kernel best = Kernel::kScalar;
  for (Kernel kernel : kKernels) {
    // kKernels ascends, so the last level that runs is the best one.
    if (KernelRuns(kernel)) best = kernel;
  }
  return best;
}();

}  // namespace kernel_internal

ScopedKernel::ScopedKernel(Kernel kernel) : kernel_(kernel), previous_(ActiveKernel()) {
  assert(KernelRuns(kernel));
  kernel_internal::active = kernel;
}

// Nested overrides must end in reverse order of creation, or the level put back is not the one the
// outer scope set.
ScopedKernel::~ScopedKernel() { kernel_internal::active = previous_; }

}  // namespace zek
