// The Windows result-list order: the Japanese locale's linguistic comparison
// with full-width and half-width forms counted equal (NORM_IGNOREWIDTH),
// while letter case and the difference between hiragana and katakana still
// count. Both kinds of text are code page 932 bytes here.
//
// The locale is Japanese (0x0411) rather than the user's default: the ANSI
// functions read their bytes in the code page of the locale they are given,
// and headwords are code page 932 whatever the user's locale is. On the
// Japanese Windows the program is made for, the two are one.
#ifndef ZEK_PLATFORM_WIN32_WIN32_COLLATOR_H_
#define ZEK_PLATFORM_WIN32_WIN32_COLLATOR_H_

#include <string>
#include <string_view>

#include "core/text/collator.h"

namespace zek {

class Win32Collator final : public Collator {
 public:
  int Compare(std::string_view a, std::string_view b, Text kind) const override;
  std::string SortKey(std::string_view text, Text kind) const override;
};

}  // namespace zek

#endif  // ZEK_PLATFORM_WIN32_WIN32_COLLATOR_H_
