// The dictionary forms a term may be an inflection of.
//
// A reader meets verbs and adjectives conjugated (食べました, 高くない);
// dictionaries list them in their dictionary form (食べる, 高い). Deinflect
// takes a term's ending back through a table of the grammar's rules to every
// form it can come from, each with the chain of rules that led there.
#ifndef ZEK_CORE_SEARCH_DEINFLECT_H_
#define ZEK_CORE_SEARCH_DEINFLECT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zek {

struct DictionaryForm {
  std::string form;  // code page 932
  // The rules' names in the order their endings stand in the term, joined
  // by "・" (code page 932): 食べました gives 食べる with "ます・た".
  std::string rules;
};

// No term gives more.
inline constexpr std::size_t kMaxDictionaryForms = 48;

// The forms `term` (code page 932) can come from, without the term itself,
// each once with its shortest chain, shorter chains first; empty when no rule
// applies. A rule's ending is matched only where a character of the term
// starts.
[[nodiscard]] std::vector<DictionaryForm> Deinflect(std::string_view term);

}  // namespace zek

#endif  // ZEK_CORE_SEARCH_DEINFLECT_H_
