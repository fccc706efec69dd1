// The process's Executor (core/base/executor.h): a std::thread for each task,
// and the processors AvailableProcessors() gave when it was first asked (a
// run's thread counts do not change under it).
//
// One instance for the whole process, never destroyed: a search worker the
// window programs leave running at exit may still hold threads of it. Any
// thread.
#ifndef ZEK_PLATFORM_THREAD_EXECUTOR_H_
#define ZEK_PLATFORM_THREAD_EXECUTOR_H_

#include "core/base/executor.h"

namespace zek {

[[nodiscard]] Executor& ProcessExecutor();

}  // namespace zek

#endif  // ZEK_PLATFORM_THREAD_EXECUTOR_H_
