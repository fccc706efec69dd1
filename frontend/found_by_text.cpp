/*
 * Words how dictionary forms led to rows. FoundByText picks one form by index, FormsFoundText
 * walks a bit mask, and both leave the wording of a single form to FormText.
 */
#include "frontend/found_by_text.h"

#include <cstring>
#include <string_view>

#include "core/search/search_run.h"

namespace zek {
namespace {

constexpr std::string_view kFrom = " \x81\xA9 ";        // " ← "
constexpr std::string_view kBetween = "\x81\x41";       // "、"
constexpr std::string_view kMore = "\x82\xD9\x82\xA9";  // "ほか"
constexpr std::string_view kPieces = "\x82\xC2";        // "つ"

std::string FormText(const SearchJob& job, const DictionaryForm& form) {
  std::string text = form.form;
  text += kFrom;
  // The array's size bounds the read, so it stays inside SearchTerm even when no zero byte ends
  // it.
  text.append(job.SearchTerm, strnlen(job.SearchTerm, sizeof job.SearchTerm));
  if (!form.rules.empty()) text += " (" + form.rules + ")";
  return text;
}

}  // namespace

std::string FoundByText(const SearchJob& job, FoundBy found) {
  if (found.form < 0 || static_cast<std::size_t>(found.form) >= job.forms.size()) return {};
  return FormText(job, job.forms[static_cast<std::size_t>(found.form)]);
}

std::string FormsFoundText(const SearchJob& job, std::uint64_t forms_found) {
  std::string text;
  std::size_t named = 0;
  std::size_t more = 0;
  // Bit i stands for forms[i]. Shifting a 64-bit value by 64 is undefined, so a form past the 64th
  // is neither named nor counted.
  for (std::size_t i = 0; i < job.forms.size() && i < 64; ++i) {
    if ((forms_found >> i & 1) == 0) continue;
    if (named == kMaxNamedForms) {
      ++more;
      continue;
    }
    if (named > 0) text += kBetween;
    text += FormText(job, job.forms[i]);
    ++named;
  }
  if (more > 0) {
    text += kBetween;
    text += kMore;
    text += std::to_string(more);
    text += kPieces;
  }
  return text;
}

}  // namespace zek
