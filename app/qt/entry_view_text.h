// EntryViewText: a viewer's entry text (code page 932, each line followed by
// CR LF) as the text box shows it, with the match spans, given in the
// entry's bytes, as positions of the shown text.
//
// The text is decoded piece by piece between the spans' ends and the pieces
// joined, so each mark lies on exactly the characters its bytes decode to,
// whatever widths the characters have (ｶ is one unit from one byte, ガ one
// from two, a byte that does not decode one U+FFFD). Pieces end at whole
// characters, where decoding starts afresh, so the joined text is the text
// decoded whole. Line breaks are shown as "\n", one position each, as a
// plain-text document counts them.
//
// Pure functions; UI thread (QString).
#ifndef ZEK_APP_QT_ENTRY_VIEW_TEXT_H_
#define ZEK_APP_QT_ENTRY_VIEW_TEXT_H_

#include <QString>
#include <string_view>
#include <vector>

#include "frontend/match_spans.h"

namespace zek::qt {

// Positions [begin, end) of the shown text, in UTF-16 units.
struct ShownSpan {
  qsizetype begin = 0;
  qsizetype end = 0;
  friend bool operator==(const ShownSpan&, const ShownSpan&) = default;
};

struct EntryView {
  QString text;
  std::vector<ShownSpan> marks;  // one for each span, in their order
};

// REQUIRES: `spans` in order, apart, on character boundaries of `cp932` (as
// EntryMatchSpans gives them); a span past the text's end is left out.
EntryView EntryViewText(std::string_view cp932, const std::vector<MatchSpan>& spans = {});

}  // namespace zek::qt

#endif  // ZEK_APP_QT_ENTRY_VIEW_TEXT_H_
