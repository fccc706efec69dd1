/*
 * Adapts the core search functions to zero-terminated texts, and to a suffix cut switched on by
 * the raw text, not the folded one.
 */
#include "tests/support/find_text_forms.h"

namespace zek {

const char* FindText(const char* text, const char* key) {
  std::size_t pos = FindTextIn(std::string_view(text), std::string_view(key));
  return pos == std::string_view::npos ? nullptr : text + pos;
}

bool MatchWithSuffixCut(std::string_view raw, std::string_view folded, std::string_view key) {
  return MatchBeforeCut(folded, key, FindTextIn(raw, " (") != std::string_view::npos);
}

}  // namespace zek
