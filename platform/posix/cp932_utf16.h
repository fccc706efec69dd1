// Code page 932 straight to UTF-16, for ICU calls that take UTF-16: the
// result list's collator makes a sort key per headword, and going through
// UTF-8 there cost as much as the key itself.
// Any thread.
#ifndef ZEK_PLATFORM_POSIX_CP932_UTF16_H_
#define ZEK_PLATFORM_POSIX_CP932_UTF16_H_

#include <cstddef>
#include <string_view>

namespace zek {

// Writes the text Cp932ToUtf8 gives, as UTF-16, to `out` and returns its
// length in units. REQUIRES: `out` has room for cp932.size() + 1 units.
std::size_t Cp932ToUtf16(std::string_view cp932, char16_t* out);

}  // namespace zek

#endif  // ZEK_PLATFORM_POSIX_CP932_UTF16_H_
