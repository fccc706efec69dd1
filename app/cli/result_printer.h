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
//
// One printer per run, used on the thread that runs the search.
#ifndef ZEK_APP_CLI_RESULT_PRINTER_H_
#define ZEK_APP_CLI_RESULT_PRINTER_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace zek::cli {

enum class ResultFormat { kPlain, kTerminal, kJson };

// --json wins; otherwise what goes to a terminal is made safe to show.
[[nodiscard]] ResultFormat ChooseResultFormat(bool json, bool out_is_terminal);

class ResultPrinter {
 public:
  explicit ResultPrinter(ResultFormat format) : format_(format) {}

  // One result's line with its line feed. `path` is OS bytes, `headword`
  // code page 932. The view is valid until the next call.
  [[nodiscard]] std::string_view Line(std::string_view path, std::uint32_t offset,
                                      std::string_view headword);

 private:
  ResultFormat format_;
  std::string line_;       // kept between calls so its capacity is reused
  std::string path_utf8_;  // the path as UTF-8 where the OS spells it otherwise
};

}  // namespace zek::cli

#endif  // ZEK_APP_CLI_RESULT_PRINTER_H_
