#include "frontend/match_spans.h"

#include <cstring>

#include "core/dictionary/dic_format.h"
#include "core/search/find_text.h"
#include "core/search/fold_text.h"
#include "core/search/search_run.h"
#include "core/text/sjis.h"

namespace zek {
namespace {

constexpr std::string_view kSuffixStart = " (";
constexpr std::string_view kLineBreak = "\r\n";
// What one DicReadLine delivery holds, and so what one line of the run is.
constexpr std::size_t kPieceBytes = kLineCapacity - 1;

std::size_t StepAt(std::string_view text, std::size_t i) {
  return IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// Appends `span`, joined with the last one when they overlap. Spans arrive
// in order of their starts.
void AddSpan(std::vector<MatchSpan>& spans, MatchSpan span) {
  if (!spans.empty() && span.begin < spans.back().end) {
    if (span.end > spans.back().end) spans.back().end = span.end;
    return;
  }
  spans.push_back(span);
}

void AddShifted(std::vector<MatchSpan>& spans, const std::vector<MatchSpan>& found,
                std::size_t shift) {
  for (const MatchSpan& s : found) AddSpan(spans, {s.begin + shift, s.end + shift});
}

// The spans of one line the run examines, as offsets into the line.
void LineSpans(std::string_view line, const MatchRules& rules, bool& in_entry,
               std::vector<MatchSpan>& out) {
  out.clear();
  switch (ClassifyLine(line)) {
    case LineKind::kHeadword:
      in_entry = true;
      if (rules.headwords) AddShifted(out, HeadwordMatchSpans(HeadwordOf(line), rules), 1);
      return;
    case LineKind::kOther:
      in_entry = false;
      return;
    case LineKind::kLink:
      if (!in_entry) return;
      if (rules.link_targets) {
        AddShifted(out, TextMatchSpans(LinkTargetOf(line), rules.key, rules.fuzzy, true),
                   kLinkTargetStart);
        return;
      }
      [[fallthrough]];
    case LineKind::kBody:
      if (in_entry && rules.body_text) {
        AddShifted(out, TextMatchSpans(BodyTextOf(line), rules.key, rules.fuzzy, false),
                   kBodyTextStart);
      }
      return;
  }
}

}  // namespace

MatchRules MatchRulesOf(const SearchJob& job) {
  MatchRules rules;
  rules.fuzzy = job.settings.Fzy != 0;
  char folded[kTermCapacity];
  char term[kTermCapacity];
  CopyBounded(term, sizeof term,
              std::string_view(job.SearchTerm, strnlen(job.SearchTerm, kTermCapacity - 1)));
  FoldText(folded, term, rules.fuzzy);
  rules.key = folded;
  if (job.links_only) {
    rules.headwords = false;
    rules.link_targets = true;
    rules.body_text = false;
  } else {
    rules.link_targets = job.settings.Lnk == 1;
    rules.body_text = job.settings.Txt == 1;
  }
  return rules;
}

std::vector<MatchSpan> TextMatchSpans(std::string_view text, std::string_view key, bool fuzzy,
                                      bool cut_suffix) {
  std::vector<MatchSpan> spans;
  if (key.empty() || text.empty()) return spans;

  // source_of[k]: where the unit that gave folded byte k begins in `text`.
  std::string folded(text.size(), '\0');
  std::vector<std::size_t> source_of(text.size());
  std::size_t folded_size;
  if (fuzzy) {
    folded_size = FoldSpanMapped(folded.data(), source_of.data(), text);
  } else {
    folded.assign(text);
    for (std::size_t k = 0; k < text.size(); ++k) source_of[k] = k;
    folded_size = text.size();
  }
  std::string_view view(folded.data(), folded_size);
  if (cut_suffix && FindTextIn(text, kSuffixStart) != std::string_view::npos) {
    std::size_t cut = FindTextIn(view, kSuffixStart);
    if (cut != std::string_view::npos) view = view.substr(0, cut);
  }

  std::size_t from = 0;  // always where a character of the folded text begins
  while (from < view.size()) {
    std::size_t hit = FindTextIn(view.substr(from), key);
    if (hit == std::string_view::npos) break;
    const std::size_t first = from + hit;
    const std::size_t last = first + key.size() - 1;
    // The span ends where the unit after the one that wrote `last` begins.
    std::size_t next = last + 1;
    while (next < folded_size && source_of[next] == source_of[last]) ++next;
    AddSpan(spans, {source_of[first], next < folded_size ? source_of[next] : text.size()});
    // Matches may overlap: look again one character on.
    from = first + StepAt(view, first);
  }
  return spans;
}

std::vector<MatchSpan> HeadwordMatchSpans(std::string_view headword, const MatchRules& rules) {
  if (!rules.headwords) return {};
  return TextMatchSpans(headword, rules.key, rules.fuzzy, true);
}

std::vector<MatchSpan> EntryMatchSpans(std::string_view entry_text, const MatchRules& rules) {
  std::vector<MatchSpan> spans;
  std::vector<MatchSpan> found;
  bool in_entry = false;
  std::size_t line_start = 0;
  while (line_start < entry_text.size()) {
    std::size_t line_end = entry_text.find(kLineBreak, line_start);
    if (line_end == std::string_view::npos) line_end = entry_text.size();
    std::size_t piece_start = line_start;
    do {
      std::size_t piece_size = line_end - piece_start;
      if (piece_size > kPieceBytes) piece_size = kPieceBytes;
      std::string_view piece = entry_text.substr(piece_start, piece_size);
      // As the run reads it: a zero byte ends the line's text.
      piece = piece.substr(0, piece.find('\0'));
      LineSpans(piece, rules, in_entry, found);
      AddShifted(spans, found, piece_start);
      piece_start += piece_size;
    } while (piece_start < line_end);
    line_start = line_end + kLineBreak.size();
  }
  return spans;
}

}  // namespace zek
