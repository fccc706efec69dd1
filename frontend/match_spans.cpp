#include "frontend/match_spans.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/dictionary/dic_format.h"
#include "core/search/find_text.h"
#include "core/search/fold_text.h"
#include "core/search/search_run.h"
#include "core/text/sjis.h"

namespace zek {
namespace {

constexpr std::string_view kSuffixStart = " (";
const std::vector<DictionaryForm> kNoForms;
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

// A text as a run compares it (folded when fuzzy), with where each folded
// byte came from.
class MappedText {
 public:
  MappedText(std::string_view text, bool fuzzy)
      : text_(text), folded_(text.size(), '\0'), source_of_(text.size()) {
    if (fuzzy) {
      size_ = FoldSpanMapped(folded_.data(), source_of_.data(), text);
    } else {
      folded_.assign(text);
      for (std::size_t k = 0; k < text.size(); ++k) source_of_[k] = k;
      size_ = text.size();
    }
  }

  std::size_t size() const { return size_; }
  std::string_view view() const { return std::string_view(folded_.data(), size_); }

  // Where the run cuts a headword or link target: the first folded " (",
  // when the text itself holds one.
  std::optional<std::size_t> SuffixCut() const {
    if (FindTextIn(text_, kSuffixStart) == std::string_view::npos) return std::nullopt;
    const std::size_t cut = FindTextIn(view(), kSuffixStart);
    if (cut == std::string_view::npos) return std::nullopt;
    return cut;
  }

  // The source bytes of folded bytes [first, end), whole units at both ends.
  MatchSpan Source(std::size_t first, std::size_t end) const {
    // The span ends where the unit after the one that wrote end - 1 begins.
    const std::size_t last = end - 1;
    std::size_t next = end;
    while (next < size_ && source_of_[next] == source_of_[last]) ++next;
    return {source_of_[first], next < size_ ? source_of_[next] : text_.size()};
  }

  // Every match of `key` inside folded bytes [begin, end).
  void AddKeySpans(std::vector<MatchSpan>& spans, std::string_view key, std::size_t begin,
                   std::size_t end) const {
    if (key.empty() || end <= begin) return;
    const std::string_view range = view().substr(begin, end - begin);
    std::size_t from = 0;  // always where a character of the folded text begins
    while (from < range.size()) {
      const std::size_t hit = FindTextIn(range.substr(from), key);
      if (hit == std::string_view::npos) break;
      const std::size_t first = begin + from + hit;
      AddSpan(spans, Source(first, first + key.size()));
      // Matches may overlap: look again one character on.
      from += hit + StepAt(range, from + hit);
    }
  }

 private:
  std::string_view text_;
  std::string folded_;
  std::vector<std::size_t> source_of_;
  std::size_t size_ = 0;
};

// The spans of a headword or link target: the key in its head, and with
// readings on in its reading, never across the two; a head or reading that
// equals one of `forms`, whole.
std::vector<MatchSpan> HeadAndReadingSpans(std::string_view headword, const MatchRules& rules,
                                           const std::vector<std::string>& forms) {
  std::vector<MatchSpan> spans;
  if (headword.empty()) return spans;
  const MappedText mapped(headword, rules.fuzzy);
  const std::optional<std::size_t> cut = mapped.SuffixCut();
  const std::size_t head_end = cut ? *cut : mapped.size();
  // The reading: after the " (", less one final ")".
  std::size_t reading_begin = head_end;
  std::size_t reading_end = head_end;
  if (cut && rules.readings) {
    reading_begin = *cut + kSuffixStart.size();
    reading_end = mapped.size();
    if (reading_end > reading_begin && mapped.view()[reading_end - 1] == ')') --reading_end;
  }
  std::vector<MatchSpan> found;
  if (!rules.key.empty()) {
    mapped.AddKeySpans(found, rules.key, 0, head_end);
    mapped.AddKeySpans(found, rules.key, reading_begin, reading_end);
  }
  const std::string_view head = mapped.view().substr(0, head_end);
  const std::string_view reading = mapped.view().substr(reading_begin, reading_end - reading_begin);
  for (const std::string& form : forms) {
    if (form.empty()) continue;
    if (head == form) found.push_back(mapped.Source(0, head_end));
    if (reading == form) found.push_back(mapped.Source(reading_begin, reading_end));
  }
  std::sort(found.begin(), found.end(),
            [](const MatchSpan& a, const MatchSpan& b) { return a.begin < b.begin; });
  for (const MatchSpan& span : found) AddSpan(spans, span);
  return spans;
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
        // A target is matched by the term alone, its reading too with
        // readings on; never by a dictionary form.
        AddShifted(out, HeadAndReadingSpans(LinkTargetOf(line), rules, {}), kLinkTargetStart);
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
    rules.readings = job.settings.Yom == 1;
    for (const DictionaryForm& form : job.settings.Dfl == 1 ? job.forms : kNoForms) {
      // A form is at most a term's length: it fits the term's buffer.
      CopyBounded(term, sizeof term, form.form);
      FoldText(folded, term, rules.fuzzy);
      rules.forms.emplace_back(folded);
    }
  }
  return rules;
}

std::vector<MatchSpan> TextMatchSpans(std::string_view text, std::string_view key, bool fuzzy,
                                      bool cut_suffix) {
  std::vector<MatchSpan> spans;
  if (key.empty() || text.empty()) return spans;
  const MappedText mapped(text, fuzzy);
  std::size_t end = mapped.size();
  if (cut_suffix) {
    if (std::optional<std::size_t> cut = mapped.SuffixCut()) end = *cut;
  }
  mapped.AddKeySpans(spans, key, 0, end);
  return spans;
}

std::vector<MatchSpan> HeadwordMatchSpans(std::string_view headword, const MatchRules& rules) {
  if (!rules.headwords) return {};
  return HeadAndReadingSpans(headword, rules, rules.forms);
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
