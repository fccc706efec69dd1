// Code page 932 <-> UTF-8, the one place where dictionary text meets Unicode:
// zek-search converts TERM and each headword, the desktop program its edits,
// result list and viewers. Code page 932 is the table Windows has (every byte
// below 80 maps to itself), whatever the platform's converter is.
// Implementations: platform/posix (tables made from ICU's converter),
// platform/win32 (the OS's code page).
// Any thread.
#ifndef ZEK_PLATFORM_CP932_H_
#define ZEK_PLATFORM_CP932_H_

#include <string>
#include <string_view>

namespace zek {

// Code page 932 bytes as UTF-8; every byte sequence that does not decode
// becomes U+FFFD (never a converter's substitute such as U+001A).
std::string Cp932ToUtf8(std::string_view cp932);

enum class Cp932Status {
  kOk,
  kInvalidUtf8,  // the input is not well-formed UTF-8
  kUnmappable,   // a character code page 932 cannot hold
};

struct Cp932Result {
  Cp932Status status = Cp932Status::kOk;
  std::string bytes;        // the converted text when kOk
  char32_t unmappable = 0;  // the first character refused (kUnmappable)
};

// UTF-8 as code page 932. The six characters Linux input methods give for
// code page 932 ones are mapped to them (U+301C to 8160, U+2016 to 8161,
// U+2212 to 817C, U+00A2 to 8191, U+00A3 to 8192, U+00AC to 81CA); any other
// character without a code page 932 form is refused, never replaced.
Cp932Result Utf8ToCp932(std::string_view utf8);

}  // namespace zek

#endif  // ZEK_PLATFORM_CP932_H_
