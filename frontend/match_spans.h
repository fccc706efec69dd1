// Match spans: where the term of a run stands in the text a front-end shows,
// so a viewer or zek-search can mark what matched, fuzzy matches included.
//
// The spans follow the run's own rules (core/search/scan.h): the headword
// with its " (...)" suffix cut, link targets (suffix cut) only when the run
// matched them, body text only when it did; each text folded with FoldText
// when the run was fuzzy. A match found in the folded text is mapped back to
// the source bytes it came from, whole units at both ends: ｶﾞ folds to one
// unit of two bytes, so a match of its ｶ covers both; ア folds to one byte,
// and a match of it covers the two bytes of ア.
//
// With readings on, the reading of a headword or matched link target (what
// follows its first " (", less one final ")") is matched too, apart from the
// head: a match never spans the two. With dictionary forms, a head (or, with readings on, a
// reading) that equals one of the job's forms whole is marked whole.
//
// Unlike the run, which stops at the first match of an entry, every match is
// given, in every line the run would have examined: the headword line and the
// body lines after it, up to the first line of another kind. Matches that
// overlap are joined into one span; matches that only touch stay apart.
//
// Used by every window program and by zek-search. Pure functions; any thread.
#ifndef ZEK_FRONTEND_MATCH_SPANS_H_
#define ZEK_FRONTEND_MATCH_SPANS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zek {

struct SearchJob;

// Bytes [begin, end) of a text, code page 932; both ends on a character.
struct MatchSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  friend bool operator==(const MatchSpan&, const MatchSpan&) = default;
};

// What a run compared, taken from its job.
struct MatchRules {
  std::string key;            // the term as the run looks for it: folded when fuzzy
  bool fuzzy = false;         // Fzy not 0: texts are folded before the key is looked for
  bool headwords = true;      // false only in a links-only run
  bool link_targets = false;  // Lnk is 1, or a links-only run
  bool body_text = false;     // Txt is 1 (never in a links-only run); link lines too
                              // when link targets are not matched
  bool readings = false;      // Yom is 1 (never in a links-only run)
  // The job's dictionary forms (with Dfl 1) as the run compares them: folded
  // when fuzzy.
  std::vector<std::string> forms;
};

MatchRules MatchRulesOf(const SearchJob& job);

// Every span of `key` in `text` (no zero byte in it), `text` folded first when
// `fuzzy` is set; with `cut_suffix`, as a headword or link target is matched:
// when `text` holds " (", only what lies before the first " (" of the folded
// text counts. An empty key marks nothing.
std::vector<MatchSpan> TextMatchSpans(std::string_view text, std::string_view key, bool fuzzy,
                                      bool cut_suffix);

// The spans in a headword as the result list shows it (suffix included):
// the key in its head, and in its reading with readings on; a head or
// reading that equals a form, whole.
std::vector<MatchSpan> HeadwordMatchSpans(std::string_view headword, const MatchRules& rules);

// The spans in a viewer's text (ViewerEntry::text: each line followed by CR
// LF), as offsets into that text. A line of more than 1023 bytes, which a
// viewer never shows, is taken in pieces of 1023 bytes as the run reads it.
std::vector<MatchSpan> EntryMatchSpans(std::string_view entry_text, const MatchRules& rules);

}  // namespace zek

#endif  // ZEK_FRONTEND_MATCH_SPANS_H_
