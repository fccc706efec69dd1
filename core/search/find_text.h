// FindTextIn: the substring search behind every comparison of a search.
//
// The key is looked for byte for byte, but only where a character of the text
// begins, so the one-byte key 5C is not found inside the double-byte character
// 83 5C. The first occurrence wins. Pure functions; any thread.
#ifndef ZEK_CORE_SEARCH_FIND_TEXT_H_
#define ZEK_CORE_SEARCH_FIND_TEXT_H_

#include <cstddef>
#include <string_view>

namespace zek {

// The place in `text` (a span that holds no zero byte) where `key` first
// begins: the offset, or npos. An empty text gives npos, whatever the key.
std::size_t FindTextIn(std::string_view text, std::string_view key);

// Whether `key` occurs in `folded`, which ends before its first " (" when
// `cut` is set.
bool MatchBeforeCut(std::string_view folded, std::string_view key, bool cut);

}  // namespace zek

#endif  // ZEK_CORE_SEARCH_FIND_TEXT_H_
