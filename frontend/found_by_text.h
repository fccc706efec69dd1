// Why a row is in the list, in the words a window shows: a row found through
// one of the term's dictionary forms names the form, the term and the rules
// that lead from one to the other,
//
//   "食べる ← 食べました (ます・た)"
//
// in its tooltip (the Qt list's, the Win32 list view's info tip), and the
// status line's summary names every form that found a row of the run:
//
//   one form      "食べる ← 食べました (ます・た)"
//   two           "いる ← いた (た)、いく ← いた (た)", joined by "、"
//   five          the first kMaxNamedForms, then "、ほか2つ"
//
// A row found through the term itself, in its head, its reading, a body line
// or a link target, has no such text: the list shows the headword with its
// reading, and the viewer marks where the term stands.
//
// Texts in code page 932, which holds "←", "・" and "、"; the window turns
// them into its own. Pure functions; any thread.
#ifndef ZEK_FRONTEND_FOUND_BY_TEXT_H_
#define ZEK_FRONTEND_FOUND_BY_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/search/search_host.h"

namespace zek {

struct SearchJob;

// Forms a summary names before it counts the rest.
inline constexpr std::size_t kMaxNamedForms = 3;

// A row's tooltip text for how it was found; empty when not through a form
// of `job` (a form index the job does not hold among them).
std::string FoundByText(const SearchJob& job, FoundBy found);

// The forms of `job` whose bit is set in `forms_found` (ResultStore::
// FormsFound), in the job's order; empty when none is.
std::string FormsFoundText(const SearchJob& job, std::uint64_t forms_found);

}  // namespace zek

#endif  // ZEK_FRONTEND_FOUND_BY_TEXT_H_
