// The platform's collator for the result list (see core/text/collator.h):
// on Linux ICU's Japanese collation, on Windows the system locale's.
#ifndef ZEK_PLATFORM_COLLATION_H_
#define ZEK_PLATFORM_COLLATION_H_

#include <memory>

#include "core/text/collator.h"

namespace zek {

// A new collator, for the calling thread.
std::unique_ptr<Collator> NewResultCollator();

}  // namespace zek

#endif  // ZEK_PLATFORM_COLLATION_H_
