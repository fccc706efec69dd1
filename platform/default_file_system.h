// The platform's FileSystem (core/dictionary/file_system.h), as every program
// searches and reads dictionaries with it. Implementations: platform/posix,
// platform/win32.
#ifndef ZEK_PLATFORM_DEFAULT_FILE_SYSTEM_H_
#define ZEK_PLATFORM_DEFAULT_FILE_SYSTEM_H_

#include "core/dictionary/file_system.h"

namespace zek {

// One instance for the whole process, never destroyed. It holds no state, so
// any thread may use it at any time, during exit included.
[[nodiscard]] FileSystem& DefaultFileSystem();

}  // namespace zek

#endif  // ZEK_PLATFORM_DEFAULT_FILE_SYSTEM_H_
