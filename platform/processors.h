// The processors this process may run on: what every thread count of the
// programs (the read-ahead's scanners, the result sorter's threads, whether a
// side watches for the other) is worked out from, through ProcessExecutor()
// (thread_executor.h), which asks once. Implementations: platform/posix,
// platform/win32. Any thread.
#ifndef ZEK_PLATFORM_PROCESSORS_H_
#define ZEK_PLATFORM_PROCESSORS_H_

namespace zek {

// The processors in the process's affinity, at least 1. Asked anew each
// call: callers that need it often keep it.
[[nodiscard]] int AvailableProcessors();

}  // namespace zek

#endif  // ZEK_PLATFORM_PROCESSORS_H_
