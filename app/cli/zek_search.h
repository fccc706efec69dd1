// zek-search: the command-line front-end on the search core.
//
//   zek-search [-d DIR] [-e EXT] [-t] [-l] [-f] [-r] [--deinflect] [-j N]
//              [--links-only] [-p | -c] [--json] [--color=WHEN] [--stats] [--] TERM
//   zek-search --deinflections TERM
//
// ZekSearchMain takes the arguments and an Environment (the streams, the
// folder tree, the settings store, the stop flags), runs one search on the
// calling thread and returns the exit status. main() only wires the real
// process into it; tests pass string streams and an in-memory tree.
//
// Output, one line per result in result order: PATH<TAB>OFFSET<TAB>HEADWORD
// (PATH as the DicTable row holds it, OFFSET the decimal offset of the entry's
// headword line, HEADWORD converted from code page 932 to UTF-8); with --json
// one object per line, {"path":...,"offset":...,"headword":...} (with -r or
// --deinflect also "place", and "form" and "rules" for a row found through a
// dictionary form). --deinflections prints the term's dictionary forms,
// FORM<TAB>RULES a line in UTF-8, and searches nothing. With -p each
// result is its whole entry instead, with -c only their number is printed.
// The forms are ResultPrinter's (result_printer.h), the progress on a
// terminal ProgressLine's (progress_line.h); --stats ends stderr with the run
// summary's text (frontend/run_summary_text.h).
#ifndef ZEK_APP_CLI_ZEK_SEARCH_H_
#define ZEK_APP_CLI_ZEK_SEARCH_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/search/deinflect.h"
#include "core/settings/settings.h"
#include "core/version.h"

namespace zek {
class Executor;
class FileSystem;
}  // namespace zek

namespace zek::cli {

class FdOutput;

inline constexpr char kProgramName[] = "zek-search";
inline constexpr char kVersionText[] = "zek-search " ZEK_VERSION;

// Exit statuses. Scripts rely on them: do not change.
inline constexpr int kExitFound = 0;  // at least one result listed
inline constexpr int kExitNothingFound = 1;
inline constexpr int kExitError = 2;          // bad arguments, no dictionary, output failed
inline constexpr int kExitInterrupted = 130;  // Ctrl-C

// --color=WHEN.
enum class ColorChoice { kAuto, kAlways, kNever };

struct Options {
  std::optional<std::string> dic_dir;      // -d, OS bytes (see os_text.h)
  std::optional<std::string> dic_ext;      // -e
  bool txt = false;                        // -t
  bool lnk = false;                        // -l
  bool fzy = false;                        // -f
  bool readings = false;                   // -r, --readings
  bool deinflect = false;                  // --deinflect
  bool deinflections = false;              // --deinflections: list the forms alone
  bool json = false;                       // --json
  bool links_only = false;                 // --links-only
  bool print_entry = false;                // -p, --print-entry
  bool count = false;                      // -c, --count
  bool stats = false;                      // --stats
  ColorChoice color = ColorChoice::kAuto;  // --color=WHEN; "--color" alone is auto
  int threads = 0;                         // --threads/-j: scanning threads; 0: as many as pay
  std::string term;                        // TERM, UTF-8 as given
};

enum class Command { kSearch, kHelp, kVersion, kUsageError };

struct ParsedArguments {
  Command command = Command::kUsageError;
  Options options;
  std::string error;  // kUsageError: what was wrong, without the program name
};

// Parses the arguments after the program name. Short options may be bundled
// ("-tlf") and -d/-e may hold their value ("-dDIR"); the first argument that
// is not an option, or everything after "--", is TERM, and exactly one TERM
// is taken. --help and --version win over what follows them. -c goes with
// neither -p nor --json.
ParsedArguments ParseArguments(const std::vector<std::string_view>& args);

// The value of an environment variable, or nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// Whether results are coloured: always, never, or (auto, as grep and ripgrep
// do) when stdout is a terminal that takes colour (TERM set and not "dumb")
// and NO_COLOR is unset or empty. `lookup` may be empty: no variable is set.
[[nodiscard]] bool UseColor(ColorChoice choice, bool out_is_terminal,
                            const EnvironmentLookup& lookup);

// TERM as the SearchTerm bytes (code page 932), or the message that refuses
// it: an empty term, one that is not UTF-8, a character code page 932 cannot
// hold, more than 79 bytes once converted.
struct TermConversion {
  bool ok = false;
  std::string cp932;
  std::string error;
};
TermConversion ConvertTerm(std::string_view utf8);

struct Environment {
  std::ostream* out = nullptr;  // results
  std::ostream* err = nullptr;  // messages and progress
  // The descriptor `out` writes through, when it is one: lets a failure be
  // told apart (a closed pipe is not an error to report) and the close be
  // checked. Without it, `out` going bad is an error.
  FdOutput* out_fd = nullptr;
  FileSystem* fs = nullptr;
  // The run's processors and scanning threads.
  Executor* executor = nullptr;
  // The run's RunFlag; Ctrl-C writes 0 to it (and 1 to `interrupted`).
  std::atomic<std::int32_t>* run_flag = nullptr;
  const std::atomic<int>* interrupted = nullptr;
  bool out_is_terminal = false;
  bool err_is_terminal = false;  // progress is shown only on a terminal
  // The width of stderr's terminal; 0 when unknown.
  std::function<std::size_t()> terminal_columns;
  // DicDir and DicExt as the settings store holds them (the defaults when
  // there is none); read only when -d or -e is missing.
  std::function<Settings()> stored_settings;
  // The process's environment variables, for --color=auto (NO_COLOR, TERM);
  // empty: none is set.
  EnvironmentLookup environment;
  // The dictionary forms of a term (code page 932) for --deinflect and
  // --deinflections; empty: Deinflect (core/search/deinflect.h).
  std::function<std::vector<DictionaryForm>(std::string_view term)> deinflect;
};

// Runs zek-search with `args` (after the program name). REQUIRES: out, err,
// fs, executor and run_flag set.
int ZekSearchMain(const std::vector<std::string_view>& args, const Environment& env);

// The usage text that --help prints.
std::string HelpText();

}  // namespace zek::cli

#endif  // ZEK_APP_CLI_ZEK_SEARCH_H_
