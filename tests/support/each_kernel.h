// ForEachKernel: a test body run once under each kernel level this processor
// runs (core/text/kernel.h), the level named in every failure inside it.
#ifndef ZEK_TESTS_SUPPORT_EACH_KERNEL_H_
#define ZEK_TESTS_SUPPORT_EACH_KERNEL_H_

#include <gtest/gtest.h>

#include "core/text/kernel.h"

namespace zek::testing {

template <typename Body>
void ForEachKernel(Body body) {
  for (Kernel kernel : kKernels) {
    if (!KernelRuns(kernel)) continue;
    SCOPED_TRACE(KernelName(kernel));
    ScopedKernel forced(kernel);
    body();
  }
}

}  // namespace zek::testing

#endif  // ZEK_TESTS_SUPPORT_EACH_KERNEL_H_
