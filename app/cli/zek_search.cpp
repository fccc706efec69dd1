/*
 * Turns command-line arguments into one dictionary search and the search into output and an exit
 * status. ZekSearchMain parses the arguments, converts the term to code page 932, fills a job from
 * the stored settings and the options, and hands it to SearchRun. During the run CliHost receives
 * the results and writes them out, and afterwards Finish closes stdout and picks the status.
 * Ctrl-C and a failed write stop the run the same way, by setting the shared run flag to 0. The
 * status has to wait for the close, because buffered output may fail only then.
 */
#include "app/cli/zek_search.h"

#include <cerrno>
#include <cstring>
#include <ostream>

#include "app/cli/fd_output.h"
#include "app/cli/os_text.h"
#include "app/cli/progress_line.h"
#include "app/cli/result_printer.h"
#include "app/cli/text_output.h"
#include "core/dictionary/dic_file.h"
#include "core/dictionary/dic_table.h"
#include "core/search/deinflect.h"
#include "core/search/messages.h"
#include "core/search/run_knobs.h"
#include "core/search/search_host.h"
#include "core/search/search_run.h"
#include "core/text/sjis.h"
#include "frontend/entry_text.h"
#include "frontend/match_spans.h"
#include "frontend/progress_text.h"
#include "frontend/run_summary_text.h"
#include "platform/cp932.h"

namespace zek::cli {
namespace {

// Shown after a usage error and at the top of --help, so an option added to ParseArguments belongs
// here as well as in HelpText.
constexpr char kUsageLine[] =
    "usage: zek-search [-d DIR] [-e EXT] [-t] [-l] [-f] [-r] [--deinflect] [-j N] "
    "[--links-only] [-p | -c] [--json] [--color=WHEN] [--stats] [--] TERM | "
    "--deinflections TERM | --help | --version";
// The limits are one byte below the capacities to leave room for the terminating NUL. Longer
// values are refused with a message before they get to the bounded copies into the job.
constexpr std::size_t kMaxDicDirBytes = kPathCapacity - 1;  // 259
constexpr std::size_t kMaxDicExtBytes = kExtCapacity - 1;   // 8
// HelpText spells this limit out as "1 to 64" rather than building it from the constant, so the
// two have to change together.
constexpr int kMaxThreadsOption = 64;
constexpr std::size_t kMaxTermBytes = kTermCapacity - 1;  // 79

// User-given text quoted in a message: made safe to print first.
std::string Quoted(std::string_view bytes) {
  // Repair comes first because ReplaceControls expects well-formed UTF-8.
  return "\"" + ReplaceControls(Utf8Lossy(bytes)) + "\"";
}

// Gives at least four hex digits and drops further leading zeros. U+3042 starts as "003042" and
// keeps 4 digits, U+1F600 starts as "01F600" and keeps 5, and U+0041 would keep 2 but is raised to
// 4. For zero no non-zero digit is found, which also gives 4.
std::string CodePointName(char32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  for (int shift = 20; shift >= 0; shift -= 4) digits.push_back(kHex[(c >> shift) & 0xF]);
  std::size_t first = digits.find_first_not_of('0');
  std::size_t keep = first == std::string::npos ? 4 : digits.size() - first;
  if (keep < 4) keep = 4;
  return "U+" + digits.substr(digits.size() - keep);
}

// What the host makes of each result.
enum class ResultOutput { kLine, kEntry, kCountOnly };

// The CLI's SearchHost: results to stdout, the rest to stderr.
class CliHost final : public SearchHost {
 public:
  // `forms`, when given (--json with -r or --deinflect), lets each JSON row
  // tell how it matched.
  CliHost(const Environment& env, const DicTable& table, bool json, ResultOutput output,
          ResultStyle style, const std::vector<DictionaryForm>* forms)
      : env_(env),
        table_(table),
        output_(output),
        forms_(forms),
        printer_(ChooseResultFormat(json, env.out_is_terminal), style),
        progress_(*env.err, env.terminal_columns) {}

  // A Ctrl-C that comes after this check needs no help, since the handler sets `interrupted` first
  // and then lowers the run flag itself.
  void RunStarted() override {
    // The run has just raised RunFlag; a Ctrl-C that came before that must
    // still stop it.
    if (Interrupted()) env_.run_flag->store(0);
  }
  void ShowNoDictionaryMessage() override {
    // Remembered for Finish, which returns the error status for it even though nothing went wrong
    // with the output.
    no_dictionary_ = true;
    progress_.Clear();
    *env_.err << kNoDictionaryUtf8 << '\n';
    env_.err->flush();
  }
  void ShowProgress(const Progress& progress) override {
    // When stderr is a file or a pipe nothing is drawn, so no carriage returns end up in it. The
    // line then never becomes visible, and AddResult skips hiding and redrawing it.
    if (env_.err_is_terminal) progress_.Show(ProgressText(progress).text());
  }
  void AddResult(std::string_view headword, std::uint32_t row, std::uint32_t offset,
                 FoundBy found) override {
    // Results that still arrive after a failed write are neither written nor counted.
    if (output_failed_) return;
    // Only the total matters here; ZekSearchMain prints it once the run is over.
    if (output_ == ResultOutput::kCountOnly) {
      ++results_;
      return;
    }
    // A row outside the table gets an empty path. strnlen keeps the scan within kPathCapacity
    // bytes even if no NUL is found.
    const char* path_bytes = row < table_.rows.size() ? table_.rows[row].path : "";
    const std::string_view path(path_bytes, strnlen(path_bytes, kPathCapacity));
    // Declared outside the condition because the printer gets a pointer to it, so it has to live
    // until the line is built.
    ResultHow how;
    if (forms_ != nullptr) how = HowOf(found);
    const ResultHow* how_given = forms_ != nullptr ? &how : nullptr;
    std::string_view line =
        output_ == ResultOutput::kEntry
            ? printer_.Entry(path, offset, headword, EntryText(row, offset), how_given)
            : printer_.Line(path, offset, headword, how_given);

    // Results on the terminal the progress line is on go above it.
    bool shared_terminal = env_.out_is_terminal && progress_.visible();
    // The order matters: the progress line is blanked, the result is written and flushed, and only
    // then is the progress drawn again. Without the flush the result would still sit in stdout's
    // buffer while the progress line came back, and the two would mix.
    if (shared_terminal) progress_.Hide();
    env_.out->write(line.data(), static_cast<std::streamsize>(line.size()));
    // On a terminal each result shows at once. Into a file or a pipe the buffer is left to fill,
    // which keeps the writes few and large.
    if (env_.out_is_terminal) env_.out->flush();
    if (shared_terminal) progress_.Redraw();
    // Counted before the stream is checked, so that a reader which leaves after the first lines
    // still gets the "found" status from Finish.
    ++results_;
    if (!*env_.out) {
      // Nothing more can be listed: stop the run as STOP does.
      output_failed_ = true;
      env_.run_flag->store(0);
    }
  }
  void RunEnded(const RunSummary& summary) override {
    progress_.Clear();
    // Copied because --stats prints it after the run has ended.
    summary_ = summary;
    entry_file_.reset();
  }

  [[nodiscard]] bool Interrupted() const {
    return env_.interrupted != nullptr && env_.interrupted->load() != 0;
  }
  [[nodiscard]] bool no_dictionary() const { return no_dictionary_; }
  [[nodiscard]] bool output_failed() const { return output_failed_; }
  [[nodiscard]] std::size_t results() const { return results_; }
  [[nodiscard]] const RunSummary& summary() const { return summary_; }

 private:
  // The entry at `offset` of the row's file as a viewer reads it. Results
  // come in file order, so the file of the last one is kept open.
  std::string EntryText(std::uint32_t row, std::uint32_t offset) {
    // The row is remembered even when its file cannot be opened, so further results of that row do
    // not try again; each gets an empty text. The optional tells "no row yet" apart from row 0.
    if (!entry_row_ || *entry_row_ != row) {
      entry_row_ = row;
      entry_file_.reset(row < table_.rows.size() ? DicOpen(table_.rows[row].path, *env_.fs)
                                                 : nullptr);
    }
    if (!entry_file_) return std::string();
    // The seek takes a signed 32-bit position, so a larger offset is held at 0x7FFFFFFF; a plain
    // cast would make 0x80000000 negative.
    DicSeek(entry_file_.get(),
            offset > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<std::int32_t>(offset), 0);
    return ReadViewerEntry(*entry_file_).text;
  }

  ResultHow HowOf(FoundBy found) const {
    // Indexed by the numeric value of found.place, so the names must stay in the order of its
    // enumerators, and a new enumerator needs a name here.
    static constexpr std::string_view kPlaces[] = {"head", "reading", "body", "link"};
    ResultHow how;
    how.place = kPlaces[static_cast<std::size_t>(found.place)];
    // An index outside the list, such as a negative one, leaves form and rules empty, which the
    // JSON output takes as found through the term itself. The views set here point into the forms
    // list, so that list must not change during the run.
    if (found.form >= 0 && static_cast<std::size_t>(found.form) < forms_->size()) {
      const DictionaryForm& form = (*forms_)[static_cast<std::size_t>(found.form)];
      how.form = form.form;
      how.rules = form.rules;
    }
    return how;
  }

  // The environment and the table are held by reference and the forms by pointer, so all of them
  // must outlive the host. The progress line also refers to the environment's stderr stream and
  // its width function.
  const Environment& env_;
  const DicTable& table_;
  const ResultOutput output_;
  const std::vector<DictionaryForm>* forms_;
  ResultPrinter printer_;
  std::optional<std::uint32_t> entry_row_;
  DicFilePtr entry_file_;
  RunSummary summary_;
  ProgressLine progress_;
  std::size_t results_ = 0;
  bool no_dictionary_ = false;
  bool output_failed_ = false;
};

void WriteUsageError(std::ostream& err, const std::string& error) {
  err << kProgramName << ": " << error << '\n' << kUsageLine << '\n';
  err.flush();
}

// Writes what stdout still buffers and closes it. False on any failure, with
// `*broken_pipe` telling whether the reader went away.
bool FinishOutput(const Environment& env, bool* broken_pipe) {
  *broken_pipe = false;
  bool ok;
  // There is a descriptor to close only when stdout goes through FdOutput. A Windows console has
  // none, so there the stream's state alone decides.
  if (env.out_fd != nullptr) {
    // Flushing through the stream first lets a failed write show in its state.
    env.out->flush();
    // Close stands first in the condition so that it runs even when the stream is already bad. It
    // also fails for any write that failed earlier in the run.
    ok = env.out_fd->Close() && env.out->good();
    *broken_pipe = env.out_fd->error() == EPIPE;
  } else {
    env.out->flush();
    ok = env.out->good();
  }
  return ok;
}

void ReportOutputFailure(const Environment& env) {
  *env.err << kProgramName << ": cannot write the results";
  // Without a descriptor or a recorded errno the message simply ends without a reason.
  if (env.out_fd != nullptr && env.out_fd->error() != 0) {
    *env.err << ": " << std::strerror(env.out_fd->error());
  }
  *env.err << '\n';
  env.err->flush();
}

// Output-only commands (--help, --version).
int PrintAndExit(const Environment& env, std::string_view text) {
  env.out->write(text.data(), static_cast<std::streamsize>(text.size()));
  bool broken_pipe;
  // A reader that closed the pipe early, for example a pager, has seen what it wanted, so this
  // counts as success.
  if (FinishOutput(env, &broken_pipe) || broken_pipe) return 0;
  ReportOutputFailure(env);
  return kExitError;
}

std::vector<DictionaryForm> FormsOf(const Environment& env, std::string_view term) {
  // Both --deinflect and --deinflections get their forms here, so what one lists is what the other
  // searches with. A function in the environment takes the place of the built-in rules. The term
  // must already be in code page 932.
  return env.deinflect ? env.deinflect(term) : Deinflect(term);
}

// --deinflections: the term's dictionary forms, FORM<TAB>RULES a line in
// UTF-8, made safe to show on a terminal as headwords are. 0 when there is
// one, 1 when there is none.
int PrintDeinflections(const Environment& env, std::string_view term) {
  const std::vector<DictionaryForm> forms = FormsOf(env, term);
  std::string text;
  for (const DictionaryForm& f : forms) {
    std::string line = Cp932ToUtf8(f.form) + "\t" + Cp932ToUtf8(f.rules);
    // Controls are replaced line by line, before the line feed is added, because ReplaceControls
    // would replace the line feed too. The TAB between the form and its rules is kept.
    text += env.out_is_terminal ? ReplaceControls(line) : line;
    text += '\n';
  }
  env.out->write(text.data(), static_cast<std::streamsize>(text.size()));
  bool broken_pipe;
  // A reader that went away is not reported; the status then still tells whether there were any
  // forms.
  if (!FinishOutput(env, &broken_pipe) && !broken_pipe) {
    ReportOutputFailure(env);
    return kExitError;
  }
  return forms.empty() ? kExitNothingFound : kExitFound;
}

// The exit status of a run that has ended; reports what stdout refused.
int Finish(const Environment& env, const CliHost& host) {
  bool broken_pipe = false;
  // FinishOutput comes first so that stdout is flushed and closed even when the host has already
  // seen a write fail.
  bool written = FinishOutput(env, &broken_pipe) && !host.output_failed();
  // Interruption outranks all other outcomes: the status is kExitInterrupted even if results were
  // listed or the output failed.
  if (host.Interrupted()) {
    // A write that Ctrl-C broke off is part of the interruption.
    bool cut_off = env.out_fd != nullptr && env.out_fd->error() == EINTR;
    if (!written && !broken_pipe && !cut_off) ReportOutputFailure(env);
    return kExitInterrupted;
  }
  if (!written) {
    // A reader that went away wanted no more; that is no error to report.
    if (broken_pipe) return host.results() > 0 ? kExitFound : kExitNothingFound;
    ReportOutputFailure(env);
    return kExitError;
  }
  // Checked only after the output, so a failed write is reported even when no dictionary was
  // found.
  if (host.no_dictionary()) return kExitError;
  return host.results() > 0 ? kExitFound : kExitNothingFound;
}

}  // namespace

// Reads the arguments from left to right and stops at the first error. --help and --version also
// return at once: "--help --bogus" shows the help, while "--bogus --help" is a usage error. The
// term is kept as typed; ConvertTerm checks it later.
ParsedArguments ParseArguments(const std::vector<std::string_view>& args) {
  ParsedArguments parsed;
  Options& options = parsed.options;
  // Returns a copy of the result with the error filled in, so that each check can end the parse
  // with one return statement.
  auto fail = [&parsed](std::string error) {
    parsed.command = Command::kUsageError;
    parsed.error = std::move(error);
    return parsed;
  };

  // --threads/-j: a count from 1 to kMaxThreadsOption.
  auto take_threads = [&options](std::string_view value) {
    int n = 0;
    for (char c : value) {
      // Testing n before it grows keeps it at 649 or less, however many digits are given. "100"
      // passes the loop and is refused by the range check below, while "1000" is refused at its
      // fourth digit. Leading zeros are allowed, so "007" means 7.
      if (c < '0' || c > '9' || n > kMaxThreadsOption) return false;
      n = n * 10 + (c - '0');
    }
    if (value.empty() || n < 1 || n > kMaxThreadsOption) return false;
    // Stored only once the whole value has passed, so a refused value changes nothing.
    options.threads = n;
    return true;
  };
  const std::string bad_threads =
      "--threads/-j takes a count of threads from 1 to " + std::to_string(kMaxThreadsOption);

  bool have_term = false;
  bool operands_only = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // Only the first "--" before TERM is dropped; a second one right after it is taken as TERM
    // itself. After TERM it counts as a second operand and is refused.
    if (!operands_only && arg == "--") {
      operands_only = true;
      continue;
    }
    // A lone "-" and an empty argument are operands, not options. An empty TERM gets through here
    // and is refused by ConvertTerm.
    if (operands_only || arg.size() < 2 || arg[0] != '-') {
      if (have_term) return fail("only one TERM is taken; " + Quoted(arg) + " is one too many");
      options.term = std::string(arg);
      have_term = true;
      // Options go before TERM; what follows it is taken as it stands.
      operands_only = true;
      continue;
    }
    if (arg.starts_with("--")) {
      if (arg == "--json") {
        options.json = true;
      } else if (arg == "--threads" || arg.starts_with("--threads=")) {
        std::string_view value;
        // "--threads" is 9 characters long, so anything longer has the "=" at index 9 and its
        // value from index 10. "--threads=" gives an empty value, which take_threads refuses.
        if (arg.size() > 9) {
          value = arg.substr(10);
        } else if (i + 1 < args.size()) {
          // The next argument is consumed whatever it looks like, even if it starts with a dash.
          value = args[++i];
        } else {
          return fail("option --threads needs a count");
        }
        if (!take_threads(value)) return fail(bad_threads);
      } else if (arg == "--readings") {
        options.readings = true;
      } else if (arg == "--deinflect") {
        options.deinflect = true;
      } else if (arg == "--deinflections") {
        options.deinflections = true;
      } else if (arg == "--links-only") {
        options.links_only = true;
      } else if (arg == "--print-entry") {
        options.print_entry = true;
      } else if (arg == "--count") {
        options.count = true;
      } else if (arg == "--stats") {
        options.stats = true;
      } else if (arg == "--color" || arg.starts_with("--color=")) {
        // The value starts after the 8 characters of "--color=". A bare --color means auto and
        // never takes the next argument.
        std::string_view when = arg == "--color" ? "auto" : arg.substr(8);
        if (when == "auto") {
          options.color = ColorChoice::kAuto;
        } else if (when == "always") {
          options.color = ColorChoice::kAlways;
        } else if (when == "never") {
          options.color = ColorChoice::kNever;
        } else {
          return fail("--color takes auto, always or never, not " + Quoted(when));
        }
      } else if (arg == "--help") {
        parsed.command = Command::kHelp;
        return parsed;
      } else if (arg == "--version") {
        parsed.command = Command::kVersion;
        return parsed;
      } else {
        return fail("unknown option " + Quoted(arg));
      }
      continue;
    }
    // A short option's value: the rest of its argument, or the next one.
    auto value_after = [&](std::size_t j) -> std::optional<std::string_view> {
      if (j + 1 < arg.size()) return arg.substr(j + 1);
      // Moves the outer loop's index on, so the value is not read again as an argument of its own.
      if (i + 1 < args.size()) return std::string_view(args[++i]);
      return std::nullopt;
    };
    // Letters may be combined: "-tlj4" sets -t and -l and then takes "4" as the thread count, and
    // "-tj 4" takes the count from the next argument.
    for (std::size_t j = 1; j < arg.size(); ++j) {
      char letter = arg[j];
      if (letter == 't') {
        options.txt = true;
      } else if (letter == 'l') {
        options.lnk = true;
      } else if (letter == 'f') {
        options.fzy = true;
      } else if (letter == 'r') {
        options.readings = true;
      } else if (letter == 'j') {
        std::optional<std::string_view> value = value_after(j);
        if (!value) return fail("option -j needs a count");
        if (!take_threads(*value)) return fail(bad_threads);
        // The value used up the rest of this argument. Without the break its characters would be
        // read as option letters.
        break;
      } else if (letter == 'p') {
        options.print_entry = true;
      } else if (letter == 'c') {
        options.count = true;
      } else if (letter == 'd' || letter == 'e') {
        std::optional<std::string_view> value = value_after(j);
        if (!value) {
          return fail(letter == 'd' ? "option -d needs a folder" : "option -e needs an extension");
        }
        // From here on the value is in the OS's own encoding: the same bytes on Linux, code page
        // 932 on Windows.
        Cp932Result os_text = OsTextFromArgument(*value);
        const char* what = letter == 'd' ? "-d: DIR" : "-e: EXT";
        if (os_text.status == Cp932Status::kInvalidUtf8) {
          return fail(std::string(what) + " is not valid UTF-8");
        }
        if (os_text.status == Cp932Status::kUnmappable) {
          return fail(std::string(what) + " holds " + CodePointName(os_text.unmappable) +
                      ", which code page 932 cannot hold");
        }
        // Measured after the conversion, because the limit is on the bytes that get stored. One
        // hiragana character takes 3 bytes in UTF-8 but 2 in code page 932.
        std::size_t size = os_text.bytes.size();
        if (letter == 'd') {
          if (size > kMaxDicDirBytes) {
            return fail("-d: a folder path may hold at most " + std::to_string(kMaxDicDirBytes) +
                        " bytes; this one holds " + std::to_string(size));
          }
          options.dic_dir = std::move(os_text.bytes);
        } else {
          if (size > kMaxDicExtBytes) {
            return fail("-e: an extension may hold at most " + std::to_string(kMaxDicExtBytes) +
                        " bytes; this one holds " + std::to_string(size));
          }
          options.dic_ext = std::move(os_text.bytes);
        }
        break;
      } else {
        return fail("unknown option " + Quoted(std::string("-") + letter));
      }
    }
  }
  if (!have_term) return fail("no TERM given");
  // Checked after the loop so that the order of the options makes no difference.
  if (options.count && (options.print_entry || options.json)) {
    return fail("-c prints the number of entries alone; it goes with neither -p nor --json");
  }
  // --deinflections arrives as kSearch too; ZekSearchMain branches off for it once the term is
  // converted.
  parsed.command = Command::kSearch;
  return parsed;
}

bool UseColor(ColorChoice choice, bool out_is_terminal, const EnvironmentLookup& lookup) {
  switch (choice) {
    case ColorChoice::kAlways:
      return true;
    case ColorChoice::kNever:
      return false;
    case ColorChoice::kAuto:
      break;
  }
  // Without a way to look up variables, auto gives no colour; only --color=always turns it on
  // then.
  if (!out_is_terminal || !lookup) return false;
  std::optional<std::string> no_color = lookup("NO_COLOR");
  // An empty NO_COLOR counts as not set.
  if (no_color && !no_color->empty()) return false;
  std::optional<std::string> term = lookup("TERM");
  // A terminal type that is missing, empty or "dumb" is taken not to understand the escapes.
  return term && !term->empty() && *term != "dumb";
}

TermConversion ConvertTerm(std::string_view utf8) {
  TermConversion conversion;
  std::string prefix = std::string(kProgramName) + ": ";
  if (utf8.empty()) {
    // This message is used as it stands, without the program name that the other errors start
    // with.
    conversion.error = kEmptyTermUtf8;
    return conversion;
  }
  Cp932Result converted = Utf8ToCp932(utf8);
  switch (converted.status) {
    case Cp932Status::kInvalidUtf8:
      conversion.error = prefix + "TERM is not valid UTF-8";
      return conversion;
    case Cp932Status::kUnmappable:
      conversion.error = prefix + "TERM holds " + CodePointName(converted.unmappable) +
                         ", which code page 932 cannot hold";
      return conversion;
    case Cp932Status::kOk:
      break;
  }
  // The term goes into a NUL-terminated field, so "a", U+0000, "b" would be searched for as "a"
  // alone.
  if (converted.bytes.find('\0') != std::string::npos) {
    conversion.error = prefix + "TERM holds U+0000, which ends a search term";
    return conversion;
  }
  // The limit counts code page 932 bytes, not characters. With two-byte characters 39 fit in 78
  // bytes, while 40 need 80 and are refused.
  if (converted.bytes.size() > kMaxTermBytes) {
    conversion.error = prefix + "TERM takes " + std::to_string(converted.bytes.size()) +
                       " bytes in code page 932; at most " + std::to_string(kMaxTermBytes) + " fit";
    return conversion;
  }
  conversion.ok = true;
  conversion.cp932 = std::move(converted.bytes);
  return conversion;
}

std::string HelpText() {
  // The byte limits are inserted from the constants, which is why the text is built in pieces.
  // Non-ASCII characters are written as UTF-8 hex escapes. Such an escape takes in every hex digit
  // that follows it, so no text starting with 0-9 or a-f may come directly after one.
  std::string text = kUsageLine;
  text +=
      "\n"
      "\n"
      "Lists every entry of the dictionary files under DIR whose headword holds\n"
      "TERM, one line per entry: PATH<TAB>OFFSET<TAB>HEADWORD, OFFSET being the\n"
      "byte offset of the entry's headword line in its file.\n"
      "\n"
      "  -d DIR     the dictionary folder, searched with all its subfolders\n"
      "             (default: DicDir from the settings file, else ~/DIC/)\n"
      "  -e EXT     the file-name ending of dictionary files, at most ";
  text += std::to_string(kMaxDicExtBytes);
  text +=
      " bytes,\n"
      "             case ignored (default: DicExt from the settings file, else .DIC)\n"
      "  -t         also match the body text of entries\n"
      "  -l         also match the targets of link lines (\xE2\x98\x85 \xE2\x97\x86 \xE2\x86\x92)\n"
      "  -f         fuzzy: full and half width, hiragana and katakana, letter case\n"
      "             and the dashes compare equal\n"
      "  -r, --readings\n"
      "             also match the reading of a headword (and, with -l, of a link\n"
      "             target): the text in \" (...)\" after it; \xE3\x81\x98\xE3\x81\x97\xE3\x82\x87 finds\n"
      "             \xE8\xBE\x9E\xE6\x9B\xB8 (\xE3\x81\x98\xE3\x81\x97\xE3\x82\x87)\n"
      "  --deinflect\n"
      "             also list the entries whose whole headword (or, with -r, reading)\n"
      "             is a dictionary form TERM may be inflected from:\n"
      "             \xE9\xA3\x9F\xE3\x81\xB9\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F finds \xE9\xA3\x9F\xE3\x81\xB9\xE3\x82\x8B\n"
      "  --deinflections\n"
      "             print the dictionary forms TERM may come from, one a line as\n"
      "             FORM<TAB>RULES, and search nothing\n"
      "  -j N, --threads N\n"
      "             scan with N threads (1 to 64; default: the processors this\n"
      "             process may use, at most 8); -j 1 scans on one thread\n"
      "  --links-only\n"
      "             match the targets of link lines alone, neither headwords nor\n"
      "             body text: the entries that link to TERM (-t and -l do nothing)\n"
      "  -p, --print-entry\n"
      "             print each entry whole, as the viewer shows it, after a line\n"
      "             PATH:OFFSET, with an empty line between entries\n"
      "  -c, --count\n"
      "             print only the number of entries found\n"
      "  --json     one JSON object per line, with the keys path, offset, headword\n"
      "             (and entry, its lines, with -p); with -r or --deinflect also\n"
      "             place (head, reading, body or link), and form and rules for an\n"
      "             entry found through a dictionary form\n"
      "  --color=WHEN\n"
      "             colour the path and what matched: auto (the default: on a\n"
      "             terminal, unless NO_COLOR is set), always or never\n"
      "  --stats    end with the entries found, the files scanned and the time\n"
      "             taken, on standard error\n"
      "  --help     show this help and exit\n"
      "  --version  show the version and exit\n"
      "  --         end of options: what follows is TERM even if it begins with -\n"
      "\n"
      "TERM is UTF-8; it must fit code page 932 in at most ";
  text += std::to_string(kMaxTermBytes);
  text +=
      " bytes. The settings\n"
      "file is only read, never written.\n"
      "\n"
      "Exit status: 0 when at least one entry was listed, 1 when none was, 2 on an\n"
      "error, 130 when interrupted by Ctrl-C.\n";
  return text;
}

int ZekSearchMain(const std::vector<std::string_view>& args, const Environment& env) {
  ParsedArguments parsed = ParseArguments(args);
  switch (parsed.command) {
    case Command::kHelp:
      return PrintAndExit(env, HelpText());
    case Command::kVersion:
      return PrintAndExit(env, std::string(kVersionText) + "\n");
    case Command::kUsageError:
      WriteUsageError(*env.err, parsed.error);
      return kExitError;
    case Command::kSearch:
      break;
  }
  const Options& options = parsed.options;

  // Done before the --deinflections branch because the dictionary forms are derived from the code
  // page 932 term.
  TermConversion term = ConvertTerm(options.term);
  if (!term.ok) {
    *env.err << term.error << '\n';
    env.err->flush();
    return kExitError;
  }

  // Leaves before the settings are read, since listing forms needs no dictionary folder.
  if (options.deinflections) return PrintDeinflections(env, term.cp932);

  SearchJob job;
  CopyBounded(job.SearchTerm, sizeof job.SearchTerm, term.cp932);
  // The stored settings are needed only for a folder or an extension that was not given. With both
  // on the command line the settings file is not read at all.
  if (!options.dic_dir || !options.dic_ext) {
    if (env.stored_settings) job.settings = env.stored_settings();
  }
  Settings& settings = job.settings;
  if (options.dic_dir) CopyBounded(settings.DicDir, sizeof settings.DicDir, *options.dic_dir);
  if (options.dic_ext) CopyBounded(settings.DicExt, sizeof settings.DicExt, *options.dic_ext);
  // The matching switches come from the command line alone. Each run overwrites the stored values,
  // so a choice saved in the settings file does not change what a command finds.
  settings.Txt = options.txt ? 1 : 0;
  settings.Lnk = options.lnk ? 1 : 0;
  settings.Fzy = options.fzy ? 1 : 0;
  settings.Yom = options.readings ? 1 : 0;
  settings.Dfl = options.deinflect ? 1 : 0;
  job.links_only = options.links_only;
  if (options.deinflect) job.forms = FormsOf(env, term.cp932);

  // Taken once the job's settings and forms are complete. The style below points to it, so it has
  // to live as long as the host's printer.
  const MatchRules rules = MatchRulesOf(job);
  ResultStyle style;
  // JSON and the bare count are never coloured, not even with --color=always.
  style.color = !options.json && !options.count &&
                UseColor(options.color, env.out_is_terminal, env.environment);
  style.rules = &rules;
  const ResultOutput output = options.count         ? ResultOutput::kCountOnly
                              : options.print_entry ? ResultOutput::kEntry
                                                    : ResultOutput::kLine;
  DicTable table;
  // The forms are handed to the host only for these runs, and a null pointer keeps "place", "form"
  // and "rules" out of the JSON.
  const bool tell_how = options.json && (options.readings || options.deinflect);
  // The host and SearchRun share one table, so the row numbers passed to AddResult index the same
  // rows the run works with.
  CliHost host(env, table, options.json, output, style, tell_how ? &job.forms : nullptr);
  RunKnobs knobs;
  knobs.threads = options.threads;
  SearchRun(job, table, *env.fs, host, *env.run_flag, *env.executor, knobs);
  // Printed even when it is 0 or when the run was stopped early, in which case it is the count so
  // far. It has to come before Finish, which closes stdout.
  if (options.count) *env.out << host.results() << '\n';

  const int status = Finish(env, host);
  // The summary follows once the results are out, also after an interrupted run, and does not
  // affect the status.
  if (options.stats) {
    *env.err << RunSummaryText(host.summary()) << '\n';
    env.err->flush();
  }
  return status;
}

}  // namespace zek::cli
