// FindText: the substring search behind every comparison of a search.
//
// The key is looked for byte for byte, but only where a character of the text
// begins, so the one-byte key 5C is not found inside the double-byte character
// 83 5C. The first occurrence wins. Pure functions; any thread.
#ifndef ZEK_CORE_SEARCH_FIND_TEXT_H_
#define ZEK_CORE_SEARCH_FIND_TEXT_H_

#include <cstddef>
#include <string_view>

namespace zek {

// The place in the zero-terminated `text` where `key` first begins, or
// nullptr. An empty text gives nullptr, whatever the key.
const char* FindText(const char* text, const char* key);

// The same over spans that hold no zero byte: the offset, or npos.
std::size_t FindTextIn(std::string_view text, std::string_view key);

// Whether `key` occurs in `folded` (the folded form of `raw`) once the
// parenthesised suffix is cut: when `raw` holds " (" at a character boundary,
// the folded text ends before its own first " (".
bool MatchWithSuffixCut(std::string_view raw, std::string_view folded, std::string_view key);

// Whether `key` occurs in `folded`, which ends before its first " (" when
// `cut` is set.
bool MatchBeforeCut(std::string_view folded, std::string_view key, bool cut);

}  // namespace zek

#endif  // ZEK_CORE_SEARCH_FIND_TEXT_H_
