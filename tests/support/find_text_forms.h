// FindTextIn and MatchBeforeCut (core/search/find_text.h) in the forms the
// tests, fuzzers and benchmark check them by: over zero-terminated texts, and
// with the suffix cut decided by the raw text. Pure functions; any thread.
#ifndef ZEK_TESTS_SUPPORT_FIND_TEXT_FORMS_H_
#define ZEK_TESTS_SUPPORT_FIND_TEXT_FORMS_H_

#include <string_view>

#include "core/search/find_text.h"

namespace zek {

// The place in the zero-terminated `text` where `key` first begins, or
// nullptr. An empty text gives nullptr, whatever the key.
const char* FindText(const char* text, const char* key);

// Whether `key` occurs in `folded` (the folded form of `raw`) once the
// parenthesised suffix is cut: when `raw` holds " (" at a character boundary,
// the folded text ends before its own first " (".
bool MatchWithSuffixCut(std::string_view raw, std::string_view folded, std::string_view key);

}  // namespace zek

#endif  // ZEK_TESTS_SUPPORT_FIND_TEXT_FORMS_H_
