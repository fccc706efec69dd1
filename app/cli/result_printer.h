// ResultPrinter: the line zek-search writes to stdout for each result, in
// result order, in one of three forms:
//
//   kPlain     PATH<TAB>OFFSET<TAB>HEADWORD: the path's bytes as the folder
//              tree holds them (on Windows converted from code page 932 to
//              UTF-8), the offset in decimal, the headword converted
//              from code page 932 to UTF-8. For pipes and files.
//   kTerminal  the same, made safe to show: bytes that are not UTF-8 and
//              every control character except TAB become U+FFFD, so a file
//              name or a headword cannot drive the terminal.
//   kJson      {"path":...,"offset":...,"headword":...}, one object a line;
//              a path that is not UTF-8 has its ill-formed parts replaced.
//              With readings or dictionary forms on, "place" follows (head,
//              reading, body or link), and for a result found through a
//              dictionary form "form" and "rules" (UTF-8).
//
// With the whole entry (-p), each result is a block instead: a PATH:OFFSET
// line, then the entry's lines as a viewer shows them, converted to UTF-8
// (made safe on a terminal), with an empty line between two blocks; in
// kJson the object gains "entry", the lines as an array of strings.
//
// With colour (never in kJson), the path and the spans that the run matched
// (match_spans.h) are set off with SGR escapes, as grep colours them: the
// path magenta, a match bold red.
//
// One printer per run, used on the thread that runs the search.
#ifndef ZEK_APP_CLI_RESULT_PRINTER_H_
#define ZEK_APP_CLI_RESULT_PRINTER_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace zek {
struct MatchRules;
}

namespace zek::cli {

enum class ResultFormat { kPlain, kTerminal, kJson };

// What zek-search writes around a match and a path when colour is on.
inline constexpr std::string_view kPathColor = "\x1B[35m";
inline constexpr std::string_view kMatchColor = "\x1B[1;31m";
inline constexpr std::string_view kColorEnd = "\x1B[0m";

struct ResultStyle {
  bool color = false;
  // What the run matched, for the spans to colour; nullptr: none. Outlives
  // the printer.
  const MatchRules* rules = nullptr;
};

// How a result matched, for the JSON form of a run with readings or
// dictionary forms on.
struct ResultHow {
  std::string_view place;  // "head", "reading", "body" or "link"
  std::string_view form;   // code page 932; empty: found through the term
  std::string_view rules;  // code page 932, the form's chain of rules
};

// --json wins; otherwise what goes to a terminal is made safe to show.
[[nodiscard]] ResultFormat ChooseResultFormat(bool json, bool out_is_terminal);

class ResultPrinter {
 public:
  explicit ResultPrinter(ResultFormat format, ResultStyle style = {})
      : format_(format), style_(style) {}

  // One result's line with its line feed. `path` is OS bytes, `headword`
  // code page 932; `how`, when given, goes into the JSON form. The view is
  // valid until the next call.
  [[nodiscard]] std::string_view Line(std::string_view path, std::uint32_t offset,
                                      std::string_view headword, const ResultHow* how = nullptr);

  // One result with its entry: `entry_text` as ViewerEntry::text holds it
  // (code page 932, each line followed by CR LF). The block ends with a line
  // feed; the empty line that parts it from the one before comes first.
  [[nodiscard]] std::string_view Entry(std::string_view path, std::uint32_t offset,
                                       std::string_view headword, std::string_view entry_text,
                                       const ResultHow* how = nullptr);

 private:
  ResultFormat format_;
  ResultStyle style_;
  bool first_entry_ = true;
  std::string line_;       // kept between calls so its capacity is reused
  std::string path_utf8_;  // the path as UTF-8 where the OS spells it otherwise
};

}  // namespace zek::cli

#endif  // ZEK_APP_CLI_RESULT_PRINTER_H_
