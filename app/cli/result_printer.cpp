/*
 * Formats one search result at a time as text for stdout, either a single line or a block with the
 * whole entry. Spans to colour are counted in bytes of the code page 932 text, so the text is cut
 * at the spans first and each piece is converted to UTF-8 afterwards. The public methods rebuild
 * the same member string and return a view of it, so a caller has to write one result out before
 * asking for the next.
 */
#include "app/cli/result_printer.h"

#include <charconv>
#include <vector>

#include "app/cli/os_text.h"
#include "app/cli/text_output.h"
#include "frontend/match_spans.h"
#include "platform/cp932.h"

namespace zek::cli {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

// A 32-bit offset has at most 10 digits (4294967295), so the 16 bytes always suffice and the error
// code can be ignored.
void AppendOffset(std::string& out, std::uint32_t offset) {
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, offset);
  (void)ec;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

// Code page 932 text as the format writes it: UTF-8, made safe on a terminal.
void AppendText(std::string& out, std::string_view cp932, ResultFormat format) {
  if (format == ResultFormat::kTerminal) {
    out += ReplaceControls(Cp932ToUtf8(cp932));
  } else {
    out += Cp932ToUtf8(cp932);
  }
}

void AppendPath(std::string& out, std::string_view path, ResultFormat format, bool color) {
  // The colour escapes are added outside ReplaceControls, which would turn their ESC into U+FFFD.
  if (color) out += kPathColor;
  if (format == ResultFormat::kTerminal) {
    out += ReplaceControls(Utf8Lossy(path));
  } else {
    out += path;
  }
  if (color) out += kColorEnd;
}

// Appends `text`, which starts at `base` of the text the spans count in, with
// the spans that fall in it set off. `next` is the first span not yet
// written; spans never cross a line, since every text matched is part of one.
void AppendMarked(std::string& out, std::string_view text, std::size_t base,
                  const std::vector<MatchSpan>& spans, std::size_t& next, ResultFormat format) {
  std::size_t at = 0;
  // With base 10 and a 6-byte text, a span from 12 to 14 becomes bytes 2 to 4 here. A span ending
  // beyond this text is left for a later call. The spans must be in ascending order and must not
  // overlap, since `at` only moves forward.
  while (next < spans.size() && spans[next].end <= base + text.size()) {
    const std::size_t begin = spans[next].begin - base;
    const std::size_t end = spans[next].end - base;
    AppendText(out, text.substr(at, begin - at), format);
    out += kMatchColor;
    AppendText(out, text.substr(begin, end - begin), format);
    out += kColorEnd;
    at = end;
    ++next;
  }
  AppendText(out, text.substr(at), format);
}

// Calls `each` with every line of a viewer's text and the offset it starts at.
template <typename Each>
void ForEachLine(std::string_view entry_text, Each each) {
  // "ab\r\ncd\r\n" yields "ab" at 0 and "cd" at 4; start is then 8, the size, so the final break
  // makes no extra empty line. A last line without a break is still passed on, and empty text
  // yields no call.
  std::size_t start = 0;
  while (start < entry_text.size()) {
    std::size_t end = entry_text.find(kLineBreak, start);
    if (end == std::string_view::npos) end = entry_text.size();
    each(entry_text.substr(start, end - start), start);
    start = end + kLineBreak.size();
  }
}

// The keys every JSON object starts with, without its closing brace.
void AppendJsonResult(std::string& out, std::string_view path, std::uint32_t offset,
                      std::string_view headword, const ResultHow* how) {
  out += "{\"path\":";
  AppendJsonString(out, Utf8Lossy(path));
  out += ",\"offset\":";
  AppendOffset(out, offset);
  out += ",\"headword\":";
  AppendJsonString(out, Cp932ToUtf8(headword));
  // The object is left open at every return, so that Entry can add its own key before the brace.
  if (how == nullptr) return;
  out += ",\"place\":";
  AppendJsonString(out, how->place);
  if (how->form.empty()) return;
  out += ",\"form\":";
  AppendJsonString(out, Cp932ToUtf8(how->form));
  out += ",\"rules\":";
  AppendJsonString(out, Cp932ToUtf8(how->rules));
}

}  // namespace

ResultFormat ChooseResultFormat(bool json, bool out_is_terminal) {
  if (json) return ResultFormat::kJson;
  return out_is_terminal ? ResultFormat::kTerminal : ResultFormat::kPlain;
}

std::string_view ResultPrinter::Line(std::string_view path, std::uint32_t offset,
                                     std::string_view headword, const ResultHow* how) {
  line_.clear();
  path = OsTextAsUtf8(path, path_utf8_);
  if (format_ == ResultFormat::kJson) {
    AppendJsonResult(line_, path, offset, headword, how);
    line_ += "}\n";
    return line_;
  }
  const bool color = style_.color;
  AppendPath(line_, path, format_, color);
  line_ += '\t';
  AppendOffset(line_, offset);
  line_ += '\t';
  std::vector<MatchSpan> spans;
  // Without colour the list stays empty and AppendMarked writes the headword in one piece.
  if (color && style_.rules != nullptr) spans = HeadwordMatchSpans(headword, *style_.rules);
  std::size_t next = 0;
  AppendMarked(line_, headword, 0, spans, next, format_);
  line_ += '\n';
  return line_;
}

std::string_view ResultPrinter::Entry(std::string_view path, std::uint32_t offset,
                                      std::string_view headword, std::string_view entry_text,
                                      const ResultHow* how) {
  line_.clear();
  path = OsTextAsUtf8(path, path_utf8_);
  if (format_ == ResultFormat::kJson) {
    AppendJsonResult(line_, path, offset, headword, how);
    line_ += ",\"entry\":[";
    bool first = true;
    ForEachLine(entry_text, [&](std::string_view line, std::size_t) {
      if (!first) line_ += ',';
      first = false;
      AppendJsonString(line_, Cp932ToUtf8(line));
    });
    line_ += "]}\n";
    return line_;
  }
  // The separator goes before each block but the first, so the output does not end with an empty
  // line.
  if (!first_entry_) line_ += '\n';
  first_entry_ = false;
  const bool color = style_.color;
  AppendPath(line_, path, format_, color);
  line_ += ':';
  AppendOffset(line_, offset);
  line_ += '\n';
  std::vector<MatchSpan> spans;
  if (color && style_.rules != nullptr) spans = EntryMatchSpans(entry_text, *style_.rules);
  // Spans count from the start of the whole entry, so `next` lives outside the lambda and carries
  // on from line to line.
  std::size_t next = 0;
  ForEachLine(entry_text, [&](std::string_view line, std::size_t start) {
    AppendMarked(line_, line, start, spans, next, format_);
    line_ += '\n';
  });
  return line_;
}

}  // namespace zek::cli
