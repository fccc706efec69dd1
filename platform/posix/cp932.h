// The conversion is declared by platform/cp932.h; include that. This name
// stays only for code that has not moved to it yet.
#ifndef ZEK_PLATFORM_POSIX_CP932_H_
#define ZEK_PLATFORM_POSIX_CP932_H_

#include "platform/cp932.h"

#endif  // ZEK_PLATFORM_POSIX_CP932_H_
