/*
 * The bytes are decoded up to each span's begin and end in turn, and the length of the joined text
 * at those moments gives the mark's positions. Only then are the CRs of CR LF pairs dropped and
 * the marks moved back to match. Decoding runs forward only, so a span that begins before the last
 * decoded byte, or is empty, gets no mark.
 */
#include "app/qt/entry_view_text.h"

#include <algorithm>
#include <string>

#include "platform/cp932.h"

namespace zek::qt {
namespace {

QString Decode(std::string_view cp932) {
  std::string utf8 = Cp932ToUtf8(cp932);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

EntryView EntryViewText(std::string_view cp932, const std::vector<MatchSpan>& spans) {
  EntryView view;
  QString decoded;
  std::size_t done = 0;
  auto decode_to = [&](std::size_t end) {
    if (end > done) {
      decoded += Decode(cp932.substr(done, end - done));
      done = end;
    }
    return decoded.size();
  };
  for (const MatchSpan& span : spans) {
    if (span.begin < done || span.end <= span.begin || span.end > cp932.size()) continue;
    qsizetype begin = decode_to(span.begin);
    qsizetype end = decode_to(span.end);
    view.marks.push_back({begin, end});
  }
  decode_to(cp932.size());

  // CR LF to LF: every position moves back by the CRs dropped before it.
  std::vector<qsizetype> dropped;  // where each dropped CR stood
  view.text.reserve(decoded.size());
  for (qsizetype i = 0; i < decoded.size(); ++i) {
    if (decoded[i] == u'\r' && i + 1 < decoded.size() && decoded[i + 1] == u'\n') {
      dropped.push_back(i);
      continue;
    }
    view.text += decoded[i];
  }
  // In "a\r\nbc" the CR at 1 is dropped, so a mark at 3 to 5 becomes 2 to 4.
  auto shown = [&dropped](qsizetype at) {
    auto before = std::lower_bound(dropped.begin(), dropped.end(), at) - dropped.begin();
    return at - static_cast<qsizetype>(before);
  };
  for (ShownSpan& mark : view.marks) mark = {shown(mark.begin), shown(mark.end)};
  return view;
}

}  // namespace zek::qt
