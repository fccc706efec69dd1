// zek-search's library: arguments, term refusals, output and exit status,
// over an in-memory folder tree and string streams.
#include "app/cli/zek_search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "core/search/messages.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/test_executor.h"

namespace zek::cli {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// ---------------------------------------------------------------- arguments

std::string Flags(const Options& o) {
  // Letters come out in this fixed order whatever the order of the options, so "-ft" is expected
  // as "tf".
  return std::string(o.txt ? "t" : "") + (o.lnk ? "l" : "") + (o.fzy ? "f" : "") +
         (o.json ? "j" : "") + (o.readings ? "r" : "") + (o.deinflect ? "D" : "") +
         (o.deinflections ? "L" : "");
}

// Folder names exactly at the limit and one byte over it. The tables below hold views into these
// strings, so they must be defined above them.
const std::string k259(259, 'd');
const std::string k260(260, 'd');

// One accepted command line and what it should parse to. The defaults let a row stop after the
// flags when neither -d nor -e was given.
struct AcceptedCase {
  const char* name;
  std::vector<std::string_view> args;
  std::string term;
  std::string flags;  // t, l, f, j for --json, r, D for --deinflect, L for --deinflections
  // "-" stands for an option that was not given, which keeps it apart from one given with an empty
  // value, as in the EmptyValues row.
  std::string dic_dir = "-";  // "-": not given
  std::string dic_ext = "-";
};

// Among the less obvious rows: a value may be attached to its letter, even behind a flag as in
// "-td/a"; after "--" a word starting with a dash is the term; and a lone "-" is a term too. An
// empty term passes the parser, as refusing it is ConvertTerm's work.
const AcceptedCase kAccepted[] = {
    {"TermOnly", {"x"}, "x", ""},
    {"EveryFlag", {"-t", "-l", "-f", "--json", "x"}, "x", "tlfj"},
    {"BundledFlags", {"-ft", "x"}, "x", "tf"},
    {"ReadingsAndForms", {"-fr", "--deinflect", "x"}, "x", "frD"},
    {"ReadingsLong", {"--readings", "x"}, "x", "r"},
    {"FormsListed", {"--deinflections", "x"}, "x", "L"},
    {"FolderAndExtension", {"-d", "/a b", "-e", ".TXT", "x"}, "x", "", "/a b", ".TXT"},
    {"AttachedValues", {"-d/a", "-e.t", "x"}, "x", "", "/a", ".t"},
    {"FlagThenAttachedValue", {"-td/a", "x"}, "x", "t", "/a"},
    {"EmptyValues", {"-d", "", "-e", "", "x"}, "x", "", "", ""},
    {"DashDashEndsOptions", {"-t", "--", "-l"}, "-l", "t"},
    {"DashDashThenDashDash", {"--", "--"}, "--", ""},
    {"LoneDashIsATerm", {"-"}, "-", ""},
    {"EmptyTermIsParsed", {""}, "", ""},
    {"FolderOf259Bytes", {"-d", k259, "x"}, "x", "", k259},
    {"ExtensionOf8Bytes", {"-e", "12345678", "x"}, "x", "", "-", "12345678"},
};

class AcceptedArgumentsTest : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedArgumentsTest, Parse) {
  const AcceptedCase& c = GetParam();
  ParsedArguments parsed = ParseArguments(c.args);
  // Stops here on a refusal and shows the parser's message, since comparing the options after that
  // would add noise.
  ASSERT_EQ(parsed.command, Command::kSearch) << parsed.error;
  EXPECT_EQ(parsed.options.term, c.term);
  EXPECT_EQ(Flags(parsed.options), c.flags);
  EXPECT_EQ(parsed.options.dic_dir.value_or("-"), c.dic_dir);
  EXPECT_EQ(parsed.options.dic_ext.value_or("-"), c.dic_ext);
}

// The row's name becomes part of the test's name, so names must be unique within a table and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, AcceptedArgumentsTest, ::testing::ValuesIn(kAccepted),
                         [](const auto& p) { return std::string(p.param.name); });

// A refused command line with a fragment of the expected message, so that the wording around it
// may change without breaking the row.
struct RefusedCase {
  const char* name;
  std::vector<std::string_view> args;
  std::string error;  // a piece of the message
};

// Messages quote the smallest wrong piece: for "-tq" it is "-q", as t is known, but a long option
// with an unwanted value is quoted whole. After TERM nothing is read as an option, so a later "-t"
// counts as a second term. The escape byte must come back as U+FFFD, so that an error message
// cannot send control sequences to the terminal.
const RefusedCase kRefused[] = {
    {"NoTerm", {}, "no TERM"},
    {"NoTermAfterOptions", {"-t", "--"}, "no TERM"},
    {"UnknownShort", {"-x", "t"}, "unknown option \"-x\""},
    {"UnknownInBundle", {"-tq", "t"}, "\"-q\""},
    {"UnknownLong", {"--jsn", "t"}, "\"--jsn\""},
    {"LongWithValue", {"--json=1", "t"}, "\"--json=1\""},
    {"FolderMissing", {"-d"}, "-d needs a folder"},
    {"ExtensionMissing", {"-e"}, "-e needs an extension"},
    {"TwoTerms", {"a", "b"}, "\"b\" is one too many"},
    {"OptionAfterTerm", {"a", "-t"}, "\"-t\" is one too many"},
    {"FolderOf260Bytes", {"-d", k260, "x"}, "at most 259 bytes"},
    {"ExtensionOf9Bytes", {"-e", "123456789", "x"}, "at most 8 bytes"},
    {"ControlsInMessageAreDefused", {"-\x1B"}, "\"-\uFFFD\""},
    {"ColorWhenUnknown", {"--color=sometimes", "x"}, "--color takes auto, always or never"},
    {"ColorWhenEmpty", {"--color=", "x"}, "not \"\""},
    {"LinksOnlyWithValue", {"--links-only=1", "x"}, "\"--links-only=1\""},
    {"CountWithEntries", {"-c", "-p", "x"}, "neither -p nor --json"},
    {"CountWithJson", {"--count", "--json", "x"}, "neither -p nor --json"},
};

class RefusedArgumentsTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedArgumentsTest, Refuse) {
  ParsedArguments parsed = ParseArguments(GetParam().args);
  ASSERT_EQ(parsed.command, Command::kUsageError);
  EXPECT_NE(parsed.error.find(GetParam().error), std::string::npos) << parsed.error;
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedArgumentsTest, ::testing::ValuesIn(kRefused),
                         [](const auto& p) { return std::string(p.param.name); });

// The rows also fix how options combine: the last --color counts, a bare --color means auto, and
// "-tpf" is read letter by letter, with p setting print_entry between two search flags.
TEST(ParseArgumentsTest, OutputAndModeOptions) {
  const struct {
    std::vector<std::string_view> args;
    bool links_only, print_entry, count, stats;
    ColorChoice color;
  } cases[] = {
      {{"x"}, false, false, false, false, ColorChoice::kAuto},
      {{"--links-only", "x"}, true, false, false, false, ColorChoice::kAuto},
      {{"-p", "x"}, false, true, false, false, ColorChoice::kAuto},
      {{"--print-entry", "x"}, false, true, false, false, ColorChoice::kAuto},
      {{"-c", "x"}, false, false, true, false, ColorChoice::kAuto},
      {{"--count", "x"}, false, false, true, false, ColorChoice::kAuto},
      {{"--stats", "x"}, false, false, false, true, ColorChoice::kAuto},
      {{"--color=always", "x"}, false, false, false, false, ColorChoice::kAlways},
      {{"--color=never", "x"}, false, false, false, false, ColorChoice::kNever},
      {{"--color=never", "--color", "x"}, false, false, false, false, ColorChoice::kAuto},
      {{"--color=always", "--color=auto", "x"}, false, false, false, false, ColorChoice::kAuto},
      {{"-tpf", "--links-only", "--stats", "x"}, true, true, false, true, ColorChoice::kAuto},
  };
  for (const auto& c : cases) {
    ParsedArguments parsed = ParseArguments(c.args);
    ASSERT_EQ(parsed.command, Command::kSearch) << parsed.error;
    const Options& o = parsed.options;
    EXPECT_EQ(o.links_only, c.links_only) << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.print_entry, c.print_entry) << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.count, c.count) << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.stats, c.stats) << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.color, c.color) << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.term, "x");
  }
}

// The choice is settled in steps. Always and never decide alone; auto needs a terminal, a TERM
// that is set and not "dumb", and no NO_COLOR. An empty NO_COLOR counts as unset.
TEST(UseColorTest, ByChoiceTerminalNoColorAndTerm) {
  const std::optional<std::string> unset;
  const struct {
    const char* name;
    ColorChoice choice;
    bool terminal;
    std::optional<std::string> no_color, term;
    bool color;
  } cases[] = {
      {"auto on a colour terminal", ColorChoice::kAuto, true, unset, "xterm-256color", true},
      {"auto on a pipe", ColorChoice::kAuto, false, unset, "xterm", false},
      {"auto with NO_COLOR", ColorChoice::kAuto, true, "1", "xterm", false},
      {"auto with an empty NO_COLOR", ColorChoice::kAuto, true, "", "xterm", true},
      {"auto on a dumb terminal", ColorChoice::kAuto, true, unset, "dumb", false},
      {"auto without TERM", ColorChoice::kAuto, true, unset, unset, false},
      {"always on a pipe", ColorChoice::kAlways, false, unset, unset, true},
      {"always wins over NO_COLOR", ColorChoice::kAlways, true, "1", "xterm", true},
      {"never on a terminal", ColorChoice::kNever, true, unset, "xterm", false},
  };
  for (const auto& c : cases) {
    // Answers from the row for the two variables and reports any other name as unset. It refers to
    // the loop's current row, so it must not outlive the iteration.
    EnvironmentLookup lookup = [&c](const char* name) {
      return std::string_view(name) == "NO_COLOR" ? c.no_color
             : std::string_view(name) == "TERM"   ? c.term
                                                  : std::nullopt;
    };
    EXPECT_EQ(UseColor(c.choice, c.terminal, lookup), c.color) << c.name;
  }
  // An empty lookup has to be accepted and must act like an environment without TERM: no colour,
  // even on a terminal.
  EXPECT_FALSE(UseColor(ColorChoice::kAuto, true, EnvironmentLookup()));
}

// Arguments are read from left to right and the first decisive one wins. "--help" hides a wrong
// option behind it, but a wrong option in front of it is still an error.
TEST(ParseArgumentsTest, HelpAndVersionWinOverWhatFollows) {
  EXPECT_EQ(ParseArguments({"--help"}).command, Command::kHelp);
  EXPECT_EQ(ParseArguments({"-t", "--help", "-z"}).command, Command::kHelp);
  EXPECT_EQ(ParseArguments({"--version", "x", "y"}).command, Command::kVersion);
  EXPECT_EQ(ParseArguments({"-z", "--help"}).command, Command::kUsageError);
}

// The options as --help lists them, one entry a line beginning "  -": its
// forms ("-j N, --threads N") up to the two spaces before the meaning.
std::vector<std::vector<std::string>> HelpOptionForms() {
  std::vector<std::vector<std::string>> entries;
  std::istringstream help(HelpText());
  for (std::string line; std::getline(help, line);) {
    if (!line.starts_with("  -")) continue;
    // Cuts from the dash to the next double space. A line starting "  -j N, --threads N  " gives
    // "-j N, --threads N", which the loop below splits into two forms.
    std::string names = line.substr(2, line.find("  ", 2) - 2);
    std::vector<std::string> forms;
    for (std::size_t start = 0;;) {
      std::size_t comma = names.find(", ", start);
      // For the last form comma is npos, and the huge length that results is clipped by substr to
      // the end of the text.
      forms.push_back(names.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 2;
    }
    entries.push_back(forms);
  }
  return entries;
}

// Whether `usage` names `form` whole: bounded by a bracket, a bar, a space or
// the end, so "--" is not found inside "--json".
bool NamesOption(std::string_view usage, std::string_view form) {
  // A hit that is only part of a longer name does not end the search; it resumes one character
  // further on. "--deinflect" is accepted in "[--deinflect]" but not in "--deinflections", where
  // an "i" follows it.
  auto bound = [](char c) { return c == '[' || c == ']' || c == ' ' || c == '|'; };
  for (std::size_t at = usage.find(form); at != std::string_view::npos;
       at = usage.find(form, at + 1)) {
    std::size_t end = at + form.size();
    if ((at == 0 || bound(usage[at - 1])) && (end == usage.size() || bound(usage[end]))) {
      return true;
    }
  }
  return false;
}

// The arguments a form stands for, its placeholder given a value.
std::vector<std::string> ArgumentsOf(std::string_view form) {
  // Turns "-j N" into the two arguments "-j" and "2", and "--color=WHEN" into the single one
  // "--color=never". A placeholder missing from this map makes at() throw, so a new one in the
  // help text has to be added here with a value the parser accepts.
  const std::map<std::string_view, std::string_view> values = {
      {"DIR", "/dic"}, {"EXT", ".DIC"}, {"N", "2"}, {"WHEN", "never"}};
  std::vector<std::string> args;
  std::size_t space = form.find(' ');
  args.emplace_back(form.substr(0, space));
  if (space != std::string_view::npos) args.emplace_back(values.at(form.substr(space + 1)));
  if (std::size_t equals = args[0].find('='); equals != std::string::npos) {
    args[0] = args[0].substr(0, equals + 1) + std::string(values.at(args[0].substr(equals + 1)));
  }
  return args;
}

// Keeps three things in step, starting from the help text: the first form of each entry must stand
// in the usage line, and all its forms, short and long, must be accepted by the parser.
TEST(ParseArgumentsTest, TheUsageLineNamesEveryOptionTheParserTakes) {
  const std::string help = HelpText();
  const std::string usage = help.substr(0, help.find('\n'));
  const std::vector<std::vector<std::string>> entries = HelpOptionForms();
  // Guards against an empty pass: if the layout of the help text changed and no lines were
  // recognised, the loop below would check nothing and succeed.
  ASSERT_GE(entries.size(), 15u) << help;
  for (const std::vector<std::string>& forms : entries) {
    // The first form is the one the usage line names.
    EXPECT_TRUE(NamesOption(usage, forms.front())) << forms.front() << " in " << usage;
    for (const std::string& form : forms) {
      std::vector<std::string> args = ArgumentsOf(form);
      args.push_back("term");
      // The views point into args, which therefore must be complete, with the term added, before
      // they are made.
      std::vector<std::string_view> views(args.begin(), args.end());
      ParsedArguments parsed = ParseArguments(views);
      // Tests for the absence of an error rather than for a search, because --help and --version
      // lead to commands of their own.
      EXPECT_NE(parsed.command, Command::kUsageError) << form << ": " << parsed.error;
    }
  }
}

// ---------------------------------------------------------------- the term

std::string Repeat(std::string_view piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

// One term as typed and the outcome. The last field has two meanings, chosen by ok: the exact
// converted bytes, or a fragment of the refusal.
struct TermCase {
  const char* name;
  std::string utf8;
  bool ok;
  std::string cp932_or_error;  // the bytes, or a piece of the message
};

// The limit counts bytes in code page 932, not characters. One letter and 39 kanji take 1 + 2 * 39
// = 79 bytes and pass; 40 kanji take 80 and are refused. A character without a counterpart is
// refused rather than replaced by a similar one. The zero byte row needs the s suffix, as a plain
// literal would end at the zero.
const TermCase kTermCases[] = {
    {"Ascii", "abc", true, "abc"},
    {"Kanji", "辞書", true, "\x8E\xAB\x8F\x91"},
    {"InputMethodWaveDash", "\u301C", true, "\x81\x60"},
    {"Exactly79Bytes", std::string(79, 'a'), true, std::string(79, 'a')},
    {"ThirtyNineKanjiAndOneByte", "x" + Repeat("書", 39), true, "x" + Repeat("\x8F\x91", 39)},
    {"Empty", "", false, "検索語を入力してください"},
    {"Over79Bytes", std::string(80, 'a'), false,
     "TERM takes 80 bytes in code page 932; at most 79"},
    {"FortyKanji", Repeat("書", 40), false, "takes 80 bytes"},
    {"Unmappable", "辞\U0001F600", false, "TERM holds U+1F600, which code page 932 cannot hold"},
    {"NoFallbackForYen", "\u00A5", false, "U+00A5"},
    {"NotUtf8", "\x8E\xAB", false, "TERM is not valid UTF-8"},
    {"ZeroByte", "a\0b"s, false, "U+0000"},
};

class ConvertTermTest : public ::testing::TestWithParam<TermCase> {};

TEST_P(ConvertTermTest, ConvertsOrRefuses) {
  const TermCase& c = GetParam();
  TermConversion t = ConvertTerm(c.utf8);
  ASSERT_EQ(t.ok, c.ok) << t.error;
  if (c.ok) {
    EXPECT_EQ(t.cp932, c.cp932_or_error);
  } else {
    EXPECT_NE(t.error.find(c.cp932_or_error), std::string::npos) << t.error;
    // A refusal must not leave a partly converted term behind: the row with a kanji before the
    // emoji would show it.
    EXPECT_TRUE(t.cp932.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ConvertTermTest, ::testing::ValuesIn(kTermCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The table above checks the wording; this ties it to the shared constant, so the two cannot drift
// apart.
TEST(ConvertTermTest, EmptyTermMessageIsTheSystemText) {
  EXPECT_EQ(ConvertTerm("").error, kEmptyTermUtf8);
}

// ---------------------------------------------------------------- runs

// target practice / word one (body "target") / link entry (★target (x)) /
// ＴＡＲＧＥＴ (full width), so each of -t, -l and -f adds its own result.
const std::string kModes =
    "#target practice\n"
    "        aim\n"
    "\n"
    "#word one\n"
    "        body mentions target\n"
    "\n"
    "#link entry\n"
    "        \x81\x9Atarget (x)\n"
    "\n"
    "#\x82\x73\x82\x60\x82\x71\x82\x66\x82\x64\x82\x73\n";

// Takes the expected offset from the test data itself. Pass the line with its "#", and where
// needed its line feed, because the first occurrence counts. Text that is not there gives npos as
// a very large number, and the comparison fails.
std::string Offset(const std::string& file, std::string_view headword_line) {
  return std::to_string(file.find(headword_line));
}

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs ZekSearchMain in-process with the outside world replaced: files, executor, stored settings,
// environment variables and terminal state come from the members below. A test sets those first
// and then calls Run, as often as it likes. The members keep their values between runs, so
// counters add up and an interrupt stays in force.
class ZekSearchRunTest : public ::testing::Test {
 protected:
  RunResult Run(std::vector<std::string_view> args) {
    std::ostringstream out_text, err_text;
    // With out_stream_ set the results go there, and r.out stays empty; such a test looks into its
    // own buffer.
    std::ostream& out = out_stream_ ? *out_stream_ : out_text;
    Environment env;
    env.out = &out;
    env.err = &err_text;
    env.fs = &fs_;
    env.executor = &executor_;
    env.run_flag = &run_flag_;
    env.interrupted = &interrupted_;
    env.out_is_terminal = out_is_terminal_;
    env.err_is_terminal = err_is_terminal_;
    env.terminal_columns = [this] { return columns_; };
    // Counts the reads, which lets a test show that the store is consulted just when -d or -e
    // leaves something open.
    env.stored_settings = [this] {
      ++store_reads_;
      return stored_;
    };
    env.deinflect = deinflect_;
    // With no variables the lookup itself stays unset, which is a different case from a lookup
    // that finds nothing. Runs are thus without colour by default, even with out_is_terminal_ set.
    if (!variables_.empty()) {
      env.environment = [this](const char* name) -> std::optional<std::string> {
        auto found = variables_.find(name);
        // A missing name gives nullopt, while a variable set to "" gives an empty string; NO_COLOR
        // needs the two kept apart.
        if (found == variables_.end()) return std::nullopt;
        return found->second;
      };
    }
    RunResult r;
    r.status = ZekSearchMain(args, env);
    r.out = out_text.str();
    r.err = err_text.str();
    return r;
  }

  // Ctrl-C as the signal handler gives it.
  void Interrupt() {
    // interrupted_ is set first, so that a run which sees run_flag_ drop can already find out why.
    // Nothing in the fixture sets it back, which means that a later Run in the same test starts
    // out interrupted.
    interrupted_.store(1);
    run_flag_.store(0);
  }

  testing::FakeFileSystem fs_;
  testing::TestExecutor executor_;
  std::atomic<std::int32_t> run_flag_{0};
  std::atomic<int> interrupted_{0};
  bool out_is_terminal_ = false;
  bool err_is_terminal_ = false;
  std::size_t columns_ = 80;
  Settings stored_;
  int store_reads_ = 0;
  std::ostream* out_stream_ = nullptr;
  std::map<std::string, std::string> variables_;  // the environment, when not empty
  // Stands in for the grammar rules. It receives the term in code page 932 and must return its
  // forms and rule names in that encoding too. Left empty unless a test assigns it.
  std::function<std::vector<DictionaryForm>(std::string_view)> deinflect_;
};

// Files come in sorted path order, and matches within a file by offset: "-- note\n" puts the
// second file's hit at 8, and "#hit (reading)\n" puts the last one at 15. The .TXT file is left
// out by the default extension.
TEST_F(ZekSearchRunTest, ResultsInTableOrderWithRowPaths) {
  fs_.AddFile("/dic/a.DIC", "#hit one\n#miss\n");
  fs_.AddFile("/dic/b/c.DIC", "-- note\n#the hit\n");
  fs_.AddFile("/dic/d.dic", "#hit (reading)\n#hit again\n");
  fs_.AddFile("/dic/e.TXT", "#hit\n");
  RunResult r = Run({"-d", "/dic", "hit"});
  EXPECT_EQ(r.status, kExitFound);
  EXPECT_EQ(r.out,
            "/dic/a.DIC\t0\thit one\n"
            "/dic/b/c.DIC\t8\tthe hit\n"
            "/dic/d.dic\t0\thit (reading)\n"
            "/dic/d.dic\t15\thit again\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(store_reads_, 1);  // -e was not given
}

// The first entry is 15 bytes long in code page 932, so the second starts at 15 even though its
// UTF-8 text has another length. The byte that cannot be decoded shows as U+FFFD and does not stop
// the entry from matching.
TEST_F(ZekSearchRunTest, HeadwordsAreConvertedToUtf8) {
  // 辞書 (じしょ), and a byte that does not decode.
  fs_.AddFile("/d/x.DIC",
              "#\x8E\xAB\x8F\x91 (\x82\xB6\x82\xB5\x82\xE5)\n"
              "#\x8E\xAB\x8F\x91\xFF\n");
  RunResult r = Run({"-d", "/d/", "-e", ".DIC", "辞書"});
  EXPECT_EQ(r.status, kExitFound);
  EXPECT_EQ(r.out, "/d/x.DIC\t0\t辞書 (じしょ)\n/d/x.DIC\t15\t辞書\uFFFD\n");
  EXPECT_EQ(store_reads_, 0);  // -d and -e were both given
}

struct ModeCase {
  const char* name;
  std::vector<std::string_view> flags;
  // Lines as they stand in kModes, with "#" and in code page 932, so that their offsets can be
  // looked up there.
  std::vector<std::string_view> headword_lines;  // expected, in order
};

const ModeCase kModeCases[] = {
    {"HeadwordsOnly", {}, {"#target practice"}},
    {"BodyText", {"-t"}, {"#target practice", "#word one", "#link entry"}},
    {"LinkTargets", {"-l"}, {"#target practice", "#link entry"}},
    {"Fuzzy", {"-f"}, {"#target practice", "#\x82\x73\x82\x60\x82\x71\x82\x66\x82\x64\x82\x73"}},
    {"All",
     {"-t", "-l", "-f"},
     {"#target practice", "#word one", "#link entry",
      "#\x82\x73\x82\x60\x82\x71\x82\x66\x82\x64\x82\x73"}},
};

// Takes the parameter through WithParamInterface because its base is the plain fixture; Run and
// the fake files are thereby available to a table of cases.
class ZekSearchModeTest : public ZekSearchRunTest,
                          public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ZekSearchModeTest, EachFlagWidensTheSearch) {
  fs_.AddFile("/dic/m.DIC", kModes);
  std::vector<std::string_view> args = GetParam().flags;
  args.insert(args.end(), {"-d", "/dic", "target"});
  RunResult r = Run(args);
  std::string expected;
  for (std::string_view line : GetParam().headword_lines) {
    std::string headword(line.substr(1));
    // The full-width line is given as code page 932 bytes, which serve to find its offset, but the
    // program prints UTF-8. Its first byte, 82, tells it apart from the ASCII lines.
    if (headword[0] == '\x82') headword = "ＴＡＲＧＥＴ";
    // The added line feed makes the lookup match a whole line instead of the beginning of a longer
    // one.
    expected += "/dic/m.DIC\t" + Offset(kModes, std::string(line) + "\n") + "\t" + headword + "\n";
  }
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.status, kExitFound);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZekSearchModeTest, ::testing::ValuesIn(kModeCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ZekSearchRunTest, NoResultIsStatusOne) {
  fs_.AddFile("/dic/m.DIC", kModes);
  RunResult r = Run({"-d", "/dic", "absent"});
  EXPECT_EQ(r.status, kExitNothingFound);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

// The folder holds a file with a matching entry but the wrong extension. That is an error with a
// message, not an empty result.
TEST_F(ZekSearchRunTest, NoDictionaryIsAnError) {
  fs_.AddFile("/dic/m.TXT", kModes);
  RunResult r = Run({"-d", "/dic", "target"});
  EXPECT_EQ(r.status, kExitError);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "辞書が見つかりません\n");
}

// Folder and extension are overridden separately: giving one leaves the other as stored. The three
// files are arranged so that each combination finds exactly one of them.
TEST_F(ZekSearchRunTest, FolderAndExtensionComeFromTheStore) {
  fs_.AddFile("/stored/x.TXT", "#target\n");
  fs_.AddFile("/stored/y.DIC", "#target\n");
  fs_.AddFile("/other/z.TXT", "#target\n");
  CopyBounded(stored_.DicDir, sizeof stored_.DicDir, "/stored/");
  CopyBounded(stored_.DicExt, sizeof stored_.DicExt, ".TXT");
  stored_.Txt = stored_.Lnk = stored_.Fzy = 1;  // not taken: only flags set these

  EXPECT_EQ(Run({"target"}).out, "/stored/x.TXT\t0\ttarget\n");
  EXPECT_EQ(Run({"-e", ".DIC", "target"}).out, "/stored/y.DIC\t0\ttarget\n");
  EXPECT_EQ(Run({"-d", "/other", "target"}).out, "/other/z.TXT\t0\ttarget\n");
  // The file holds "target" in half width, so a fuzzy search would find it. Nothing is found,
  // which shows that the stored Fzy was not taken over.
  EXPECT_EQ(Run({"ＴＡＲＧＥＴ"}).status, kExitNothingFound);
}

// JSON has to be valid UTF-8 whatever the file names contain, so the stray byte in the path
// becomes U+FFFD. The tab and the control byte are escaped, which keeps each result on one
// physical line.
TEST_F(ZekSearchRunTest, JsonLines) {
  // A path that is not UTF-8; a headword with a quote, a backslash (5C), a
  // tab, a control byte and kana.
  fs_.AddFile("/dic/\xFF\"q.DIC", "#a\"b\\c\td\x01 \x83\x4A\x83\x69\n");
  RunResult r = Run({"--json", "-d", "/dic", "a"});
  EXPECT_EQ(r.status, kExitFound);
  EXPECT_EQ(r.out,
            "{\"path\":\"/dic/\uFFFD\\\"q.DIC\",\"offset\":0,"
            "\"headword\":\"a\\\"b\\\\c\\td\\u0001 カナ\"}\n");
}

// -r and --deinflect: the JSON rows say where they matched and, through a
// dictionary form, which form and rules; the plain lines stay as they are.
TEST_F(ZekSearchRunTest, ReadingsAndDictionaryFormsInTheRows) {
  fs_.AddFile("/dic/r.DIC",
              "#\x8E\xAB\x8F\x91 (\x82\xB6\x82\xB5\x82\xE5)\n"  // 辞書 (じしょ)
              "#\x90\x48\x82\xD7\x82\xE9 (\x82\xBD\x82\xD7\x82\xE9)\n"  // 食べる (たべる)
              "#\x90\x48\x82\xD7\x95\xA8\n");  // 食べ物
  std::vector<std::string> asked;
  // Records what it is asked and gives the same form for any term. The record shows both whether
  // the program asked and in which encoding.
  deinflect_ = [&asked](std::string_view term) {
    asked.emplace_back(term);
    return std::vector<DictionaryForm>{{"\x90\x48\x82\xD7\x82\xE9", "\x82\xDC\x82\xB7\x81\x45\x82\xBD"}};
  };
  // Without -r a reading in brackets does not count as a match, although it is part of the
  // headword line.
  EXPECT_EQ(Run({"-d", "/dic", "じしょ"}).status, kExitNothingFound);
  EXPECT_EQ(Run({"-r", "-d", "/dic", "じしょ"}).out, "/dic/r.DIC\t0\t辞書 (じしょ)\n");
  EXPECT_EQ(Run({"--json", "-r", "-d", "/dic", "じしょ"}).out,
            "{\"path\":\"/dic/r.DIC\",\"offset\":0,\"headword\":\"辞書 (じしょ)\","
            "\"place\":\"reading\"}\n");
  EXPECT_TRUE(asked.empty());  // only --deinflect asks for forms
  RunResult forms = Run({"--json", "--deinflect", "-d", "/dic", "食べました"});
  EXPECT_EQ(forms.status, kExitFound);
  // The row carries both facts: the place of the match and the form that led to it. The offset 15
  // is the length of the first entry.
  EXPECT_EQ(forms.out,
            "{\"path\":\"/dic/r.DIC\",\"offset\":15,\"headword\":\"食べる (たべる)\","
            "\"place\":\"head\",\"form\":\"食べる\",\"rules\":\"ます・た\"}\n");
  // Asked exactly once for the run, with the term already converted to code page 932.
  EXPECT_EQ(asked, std::vector<std::string>{"\x90\x48\x82\xD7\x82\xDC\x82\xB5\x82\xBD"});
  // The term itself is matched as ever: 食べ lists 食べ物 too, found by its
  // head, and 食べる through its form.
  deinflect_ = [](std::string_view) {
    return std::vector<DictionaryForm>{{"\x90\x48\x82\xD7\x82\xE9", "x"}};
  };
  EXPECT_EQ(Run({"--deinflect", "-d", "/dic", "食べ"}).out,
            "/dic/r.DIC\t15\t食べる (たべる)\n/dic/r.DIC\t32\t食べ物\n");
}

// --deinflections: FORM<TAB>RULES a line in UTF-8, no search (no folder is
// read, so no dictionary is missing), 1 when there is no form.
TEST_F(ZekSearchRunTest, DeinflectionsListsTheFormsAndSearchesNothing) {
  deinflect_ = [](std::string_view term) {
    // Any other term gets an empty list, which the second run below uses for the case without
    // forms.
    if (term != "\x8D\x82\x82\xAD\x82\xC8\x82\xA2") return std::vector<DictionaryForm>{};
    return std::vector<DictionaryForm>{{"\x8D\x82\x82\xA2", "\x82\xC8\x82\xA2"},      // 高い ない
                                       {"\x8D\x82\x82\xAD", "\x82\xC8\x82\xA2\x81\x45\x82\xA9"}};
  };
  RunResult r = Run({"--deinflections", "高くない"});
  EXPECT_EQ(r.status, kExitFound);
  EXPECT_EQ(r.out, "高い\tない\n高く\tない・か\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(store_reads_, 0);
  RunResult none = Run({"--deinflections", "x"});
  EXPECT_EQ(none.status, kExitNothingFound);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "");
}

// In a pipe the bytes go out unchanged for the next program. On a terminal they could set its
// title or colours, so escape, bell and delete are replaced one for one; the tab stays, as it
// separates the fields.
TEST_F(ZekSearchRunTest, RawBytesUnlessOnATerminal) {
  fs_.AddFile("/dic/\x1B[1m.DIC", "#x\x1B]0;t\x07\ty\x7F\n");
  RunResult raw = Run({"-d", "/dic", "x"});
  EXPECT_EQ(raw.out, "/dic/\x1B[1m.DIC\t0\tx\x1B]0;t\x07\ty\x7F\n");

  out_is_terminal_ = true;
  RunResult shown = Run({"-d", "/dic", "x"});
  EXPECT_EQ(shown.out, "/dic/\uFFFD[1m.DIC\t0\tx\uFFFD]0;t\uFFFD\ty\uFFFD\n");
}

TEST_F(ZekSearchRunTest, ProgressOnlyOnATerminalAndClearedAtTheEnd) {
  fs_.AddFile("/dic/a.DIC", "#a\n");
  EXPECT_EQ(Run({"-d", "/dic", "zzz"}).err, "");

  err_is_terminal_ = true;
  // The status line's text, drawn once and blanked over its width.
  std::string status = "  0% /dic/a.DIC[1/1]";
  // The line is blanked with as many spaces as it had columns, and the cursor goes back to the
  // start. The text is ASCII, so its byte count is its width.
  EXPECT_EQ(Run({"-d", "/dic", "zzz"}).err,
            "\r" + status + "\r" + std::string(status.size(), ' ') + "\r");
}

TEST_F(ZekSearchRunTest, ProgressIsCutToTheTerminalWidthAndOverwritten) {
  // Headword lines at 0, 5 and 50 of 100 bytes: 0%, 5%, 50%.
  std::string file = "#aaa\n#bbb\n" + std::string(39, '-') + "\n#ccc\n";
  file += std::string(100 - file.size() - 1, '-') + "\n";
  ASSERT_EQ(file.size(), 100u);
  ASSERT_EQ(file.find("#ccc"), 50u);
  fs_.AddFile("/dic/辞書.DIC", file);
  err_is_terminal_ = true;
  // The text "  0% /dic/" takes 10 columns. The next character is two wide and would need 12, so
  // the cut falls before it rather than through it. As the three texts are equally long, each
  // overwrites the last without blanking.
  columns_ = 12;  // 11 columns for the text: 辞 would take the 11th and 12th
  RunResult r = Run({"-d", "/dic", "zzz"});
  EXPECT_EQ(r.err,
            "\r  0% /dic/"
            "\r  5% /dic/"
            "\r 50% /dic/"
            "\r          \r");
}

// Results and progress go to different streams that end on the same screen. The progress line must
// be blanked before a result is written, or the two would run together.
TEST_F(ZekSearchRunTest, ResultsOnTheSameTerminalGoAboveTheProgressLine) {
  fs_.AddFile("/dic/a.DIC", "#hit\n");
  out_is_terminal_ = err_is_terminal_ = true;
  RunResult r = Run({"-d", "/dic", "hit"});
  EXPECT_EQ(r.out, "/dic/a.DIC\t0\thit\n");
  std::string status = "  0% /dic/a.DIC[1/1]";
  std::string blank = "\r" + std::string(status.size(), ' ') + "\r";
  // Drawn, blanked for the result, drawn again, blanked at the end.
  EXPECT_EQ(r.err, "\r" + status + blank + "\r" + status + blank);
}

TEST_F(ZekSearchRunTest, TermRefusalsAreErrors) {
  fs_.AddFile("/dic/a.DIC", "#a\n");
  RunResult empty = Run({"-d", "/dic", ""});
  EXPECT_EQ(empty.status, kExitError);
  // This message is printed by itself, while the one for the emoji carries the program's name in
  // front.
  EXPECT_EQ(empty.err, "検索語を入力してください\n");
  RunResult emoji = Run({"-d", "/dic", "\U0001F600"});
  EXPECT_EQ(emoji.status, kExitError);
  EXPECT_EQ(emoji.err, "zek-search: TERM holds U+1F600, which code page 932 cannot hold\n");
  EXPECT_EQ(emoji.out, "");
}

// The reason comes first and the usage line after it, both on standard error, so that a pipe
// reading the results receives nothing.
TEST_F(ZekSearchRunTest, UsageErrors) {
  RunResult r = Run({"-q", "x"});
  EXPECT_EQ(r.status, kExitError);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "zek-search: unknown option \"-q\"\n"
            "usage: zek-search [-d DIR] [-e EXT] [-t] [-l] [-f] [-r] [--deinflect] [-j N] "
            "[--links-only] [-p | -c] [--json] [--color=WHEN] [--stats] [--] TERM | "
            "--deinflections TERM | --help | --version\n");
}

TEST_F(ZekSearchRunTest, HelpAndVersion) {
  RunResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, HelpText());
  EXPECT_TRUE(help.out.starts_with("usage: zek-search [-d DIR]"));
  RunResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string(kVersionText) + "\n");
}

// ---------------------------------------------------------------- entries, colour, count, stats

// ガッコウ (gakkou) with a body line that holds がっこう and a link line; then
// an entry whose arrow line holds ガッコウ. Folded, ｶﾞｯｺｳ matches all three.
const std::string kSchool =
    "#\x83\x4B\x83\x62\x83\x52\x83\x45 (gakkou)\n"         // 0
    "        school; \x82\xAA\x82\xC1\x82\xB1\x82\xA4\n"   // 19
    "        \x81\x9A\x8A\x77\x8D\x5A\n"                   // 44: ★学校
    "\n"                                                   // 59
    "#next\n"                                              // 60
    "        \x81\xA8\x83\x4B\x83\x62\x83\x52\x83\x45\n";  // →ガッコウ

// An entry runs from its headword line to the empty line that ends it. The empty line here is the
// separator between two printed entries, which is why none follows the last. The second offset is
// 19 + 25 + 15 + 1 = 60.
const std::string kSchoolEntries =
    "/dic/k.DIC:0\n"
    "#ガッコウ (gakkou)\n"
    "        school; がっこう\n"
    "        ★学校\n"
    "\n"
    "/dic/k.DIC:60\n"
    "#next\n"
    "        →ガッコウ\n";

const std::string kPath = "\x1B[35m/dic/k.DIC\x1B[0m";
// Wraps text in the bold red sequence the program uses for a match; kPath above holds the one for
// paths.
std::string Hit(const std::string& text) { return "\x1B[1;31m" + text + "\x1B[0m"; }

TEST_F(ZekSearchRunTest, PrintEntryShowsEachEntryAsTheViewerDoes) {
  fs_.AddFile("/dic/k.DIC", kSchool);
  RunResult r = Run({"-p", "-f", "-t", "-d", "/dic", "ｶﾞｯｺｳ"});
  EXPECT_EQ(r.status, kExitFound);
  EXPECT_EQ(r.out, kSchoolEntries);
  EXPECT_EQ(r.err, "");
  // The whole entry, whichever line matched; one entry alone has no empty line.
  EXPECT_EQ(Run({"--print-entry", "-d", "/dic", "next"}).out,
            "/dic/k.DIC:60\n#next\n        →ガッコウ\n");
}

// The entry's lines become an array without the empty line that closes it in the file, and the
// headword is still given by itself.
TEST_F(ZekSearchRunTest, PrintEntryWithJsonAddsTheLines) {
  fs_.AddFile("/dic/k.DIC", kSchool);
  RunResult r = Run({"-p", "--json", "-f", "-t", "-d", "/dic", "ｶﾞｯｺｳ"});
  EXPECT_EQ(r.status, kExitFound);
  EXPECT_EQ(r.out,
            "{\"path\":\"/dic/k.DIC\",\"offset\":0,\"headword\":\"ガッコウ (gakkou)\","
            "\"entry\":[\"#ガッコウ (gakkou)\",\"        school; がっこう\",\"        ★学校\"]}\n"
            "{\"path\":\"/dic/k.DIC\",\"offset\":60,\"headword\":\"next\","
            "\"entry\":[\"#next\",\"        →ガッコウ\"]}\n");
}

// No TERM is set, so there is no colour although the output is a terminal. Defusing controls
// therefore does not depend on colour being on.
TEST_F(ZekSearchRunTest, PrintEntryOnATerminalDefusesControls) {
  fs_.AddFile("/dic/a.DIC", "#x\n        a\x1B]0;t\x07\tb\n");
  out_is_terminal_ = true;
  EXPECT_EQ(Run({"-p", "-d", "/dic", "x"}).out, "/dic/a.DIC:0\n#x\n        a\uFFFD]0;t\uFFFD\tb\n");
}

TEST_F(ZekSearchRunTest, ColourMarksThePathAndWhatMatchedFuzzyOnesToo) {
  fs_.AddFile("/dic/k.DIC", kSchool);
  out_is_terminal_ = true;
  // Auto colour needs a TERM besides the terminal; without this line the output would be plain.
  variables_ = {{"TERM", "xterm"}};
  EXPECT_EQ(Run({"-p", "-f", "-t", "-d", "/dic", "ｶﾞｯｺｳ"}).out,
            kPath + ":0\n#" + Hit("ガッコウ") + " (gakkou)\n        school; " + Hit("がっこう") +
                "\n        ★学校\n\n" + kPath + ":60\n#next\n        →" + Hit("ガッコウ") + "\n");
  // Result lines: the headword's spans only, and only where headwords matched.
  EXPECT_EQ(Run({"-f", "-t", "-d", "/dic", "ｶﾞｯｺｳ"}).out,
            kPath + "\t0\t" + Hit("ガッコウ") + " (gakkou)\n" + kPath + "\t60\tnext\n");
  // A links-only search marks the link target. The term is just the first character of 学校, so a
  // link counts when it begins with the term.
  EXPECT_EQ(
      Run({"-p", "--links-only", "-d", "/dic", "\u5B66"}).out,
      kPath + ":0\n#ガッコウ (gakkou)\n        school; がっこう\n        ★" + Hit("学") + "校\n");
}

// Rows where two settings disagree matter most here: --color=always wins over NO_COLOR and over a
// pipe, but JSON stays without escape sequences even then.
TEST_F(ZekSearchRunTest, ColourByTerminalNoColorAndChoice) {
  fs_.AddFile("/dic/k.DIC", kSchool);
  const std::string plain = "/dic/k.DIC\t60\tnext\n";
  const std::string colored = kPath + "\t60\t" + Hit("next") + "\n";
  const struct {
    const char* name;
    bool terminal;
    std::map<std::string, std::string> variables;
    std::vector<std::string_view> color;
    std::string out;
  } cases[] = {
      {"terminal", true, {{"TERM", "xterm"}}, {}, colored},
      {"terminal, NO_COLOR", true, {{"TERM", "xterm"}, {"NO_COLOR", "1"}}, {}, plain},
      {"terminal, never", true, {{"TERM", "xterm"}}, {"--color=never"}, plain},
      {"terminal, NO_COLOR, always",
       true,
       {{"TERM", "xterm"}, {"NO_COLOR", "1"}},
       {"--color=always"},
       colored},
      {"pipe", false, {{"TERM", "xterm"}}, {}, plain},
      {"pipe, always", false, {}, {"--color=always"}, colored},
      {"pipe, always, json",
       false,
       {},
       {"--color=always", "--json"},
       "{\"path\":\"/dic/k.DIC\",\"offset\":60,\"headword\":\"next\"}\n"},
  };
  for (const auto& c : cases) {
    out_is_terminal_ = c.terminal;
    // Replaced as a whole for each row, so nothing set by the row before is left over.
    variables_ = c.variables;
    std::vector<std::string_view> args = c.color;
    args.insert(args.end(), {"-d", "/dic", "next"});
    EXPECT_EQ(Run(args).out, c.out) << c.name;
  }
}

// The count is printed even when it is zero, yet the exit status still says that nothing was
// found.
TEST_F(ZekSearchRunTest, CountPrintsTheNumberAlone) {
  fs_.AddFile("/dic/k.DIC", kSchool);
  RunResult found = Run({"-c", "-f", "-t", "-d", "/dic", "ｶﾞｯｺｳ"});
  EXPECT_EQ(found.status, kExitFound);
  EXPECT_EQ(found.out, "2\n");
  RunResult none = Run({"--count", "-d", "/dic", "absent"});
  EXPECT_EQ(none.status, kExitNothingFound);
  EXPECT_EQ(none.out, "0\n");
}

// Adding -t and -l changes nothing, as links-only narrows the results to link matches. In the line
// ★target (x) the bracketed part does not belong to the link, so searching for it finds no entry.
TEST_F(ZekSearchRunTest, LinksOnlyListsTheEntriesThatLinkToTheTerm) {
  fs_.AddFile("/dic/m.DIC", kModes);
  const std::string link_entry =
      "/dic/m.DIC\t" + Offset(kModes, "#link entry\n") + "\tlink entry\n";
  EXPECT_EQ(Run({"--links-only", "-d", "/dic", "target"}).out, link_entry);
  EXPECT_EQ(Run({"-t", "-l", "--links-only", "-d", "/dic", "target"}).out, link_entry);
  EXPECT_EQ(Run({"--links-only", "-d", "/dic", "x"}).status, kExitNothingFound);  // the suffix
}

// A stream that fails every write, as stdout on a full disk does.
class FailingBuffer : public std::streambuf {
 public:
  // Counts attempts through both ways into the buffer, single characters and blocks.
  int writes = 0;

 protected:
  int_type overflow(int_type) override {
    ++writes;
    return traits_type::eof();
  }
  std::streamsize xsputn(const char*, std::streamsize) override {
    ++writes;
    // Fewer characters taken than offered makes the stream set its bad bit, which is how the
    // program can notice the failure.
    return 0;
  }
};

TEST_F(ZekSearchRunTest, FailedOutputStopsTheRunWithStatusTwo) {
  fs_.AddFile("/dic/a.DIC", "#hit 1\n#hit 2\n");
  fs_.AddFile("/dic/b.DIC", "#hit 3\n");
  FailingBuffer failing;
  std::ostream out(&failing);
  out_stream_ = &out;
  err_is_terminal_ = true;  // the progress shows which files were scanned
  RunResult r = Run({"-d", "/dic", "hit"});
  EXPECT_EQ(r.status, kExitError);
  // The carriage return before the message shows that the progress line was cleared first, so the
  // message starts on an empty line.
  EXPECT_TRUE(r.err.ends_with("\rzek-search: cannot write the results\n")) << r.err;
  // The progress text doubles as a record of the scan: the first of two files was begun, the
  // second was not.
  EXPECT_NE(r.err.find("[1/2]"), std::string::npos);
  EXPECT_EQ(r.err.find("[2/2]"), std::string::npos);  // stopped at the first failure
  EXPECT_EQ(failing.writes, 1);
}

TEST_F(ZekSearchRunTest, CtrlCDuringDiscoveryEndsWith130AndNoMessage) {
  fs_.AddFile("/dic/a/x.DIC", "#hit\n");
  fs_.AddFile("/dic/b/y.DIC", "#hit\n");
  // The hook fires while the folder tree is still being listed, with /dic/b/ yet to come, so no
  // file has been searched when the interrupt arrives.
  fs_.on_list = [this](const std::string& folder) {
    if (folder == "/dic/a/") Interrupt();
  };
  RunResult r = Run({"-d", "/dic", "hit"});
  EXPECT_EQ(r.status, kExitInterrupted);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");  // a stopped discovery is no missing dictionary
}

// The fixture's run_flag_ is 0 before any first run, so it cannot tell an early interrupt from a
// fresh start. interrupted_ is what has to stop the program here.
TEST_F(ZekSearchRunTest, CtrlCBeforeTheRunStillStopsIt) {
  fs_.AddFile("/dic/x.DIC", "#hit\n");
  Interrupt();
  RunResult r = Run({"-d", "/dic", "hit"});
  EXPECT_EQ(r.status, kExitInterrupted);
  EXPECT_EQ(r.out, "");
}

// Calls `on_line` after each complete line written to it.
class LineHookBuffer : public std::stringbuf {
 public:
  std::function<void()> on_line;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    // The text is stored before the hook runs, so a line that triggers an interrupt is itself
    // kept.
    std::streamsize written = std::stringbuf::xsputn(s, n);
    // Looks at the last character of a block. It relies on the program writing a line's end as
    // part of a block, since a single character put into the buffer does not pass through here.
    if (n > 0 && s[n - 1] == '\n' && on_line) on_line();
    return written;
  }
};

TEST_F(ZekSearchRunTest, CtrlCAfterAResultKeepsWhatWasListed) {
  fs_.AddFile("/dic/a.DIC", "#hit 1\n#hit 2\n");
  fs_.AddFile("/dic/b.DIC", "#hit 3\n");
  LineHookBuffer buffer;
  buffer.on_line = [this] { Interrupt(); };
  std::ostream out(&buffer);
  out_stream_ = &out;
  RunResult r = Run({"-d", "/dic", "hit"});
  EXPECT_EQ(r.status, kExitInterrupted);
  // The second match lies in the same file, so the run has to stop between two results and not
  // just between files.
  EXPECT_EQ(buffer.str(), "/dic/a.DIC\t0\thit 1\n");
  EXPECT_EQ(r.err, "");
}

// Whether `err` ends with the time of a summary: " · ", seconds with two
// decimals, "秒" and a line feed.
bool EndsWithTheTime(const std::string& err) {
  const std::string separator = " \u00B7 ";
  const std::string end = "秒\n";
  if (!err.ends_with(end)) return false;
  // The last separator is taken, as others stand between the earlier figures. From "2件 · 2/2ファイル ·
  // 0.03秒\n" the text between it and the unit is "0.03".
  const std::size_t at = err.rfind(separator);
  if (at == std::string::npos) return false;
  const std::string time =
      err.substr(at + separator.size(), err.size() - end.size() - at - separator.size());
  const std::size_t dot = time.find('.');
  // The difference counts the dot and what follows it: for "0.03" it is 4 - 1 = 3, a dot and two
  // decimals. At least one digit must stand before the dot.
  if (dot == std::string::npos || dot == 0 || time.size() - dot != 3) return false;
  for (std::size_t i = 0; i < time.size(); ++i) {
    // All characters but that first dot have to be digits, which also refuses a sign or a second
    // dot.
    if (i != dot && (time[i] < '0' || time[i] > '9')) return false;
  }
  return true;
}

TEST_F(ZekSearchRunTest, StatsEndStandardErrorWithTheRunsFigures) {
  fs_.AddFile("/dic/k.DIC", kSchool);
  fs_.AddFile("/dic/other.DIC", "#nothing\n");
  RunResult r = Run({"--stats", "-f", "-t", "-d", "/dic", "ｶﾞｯｺｳ"});
  EXPECT_EQ(r.status, kExitFound);
  EXPECT_TRUE(r.err.starts_with("2件 \u00B7 2/2ファイル \u00B7 ")) << r.err;
  EXPECT_TRUE(EndsWithTheTime(r.err)) << r.err;
  // The summary belongs to standard error, so that it does not mix with results that are piped on.
  EXPECT_EQ(r.out.find("件"), std::string::npos);

  // The figures are printed after a failed run as well, following its message, with zero files
  // found.
  RunResult empty = Run({"--stats", "-d", "/nowhere", "x"});
  EXPECT_EQ(empty.status, kExitError);
  EXPECT_TRUE(empty.err.starts_with("辞書が見つかりません\n0件 \u00B7 0/0ファイル \u00B7 "))
      << empty.err;

  // A search for what links to a word says so first.
  RunResult links = Run({"--stats", "-p", "--links-only", "-d", "/dic", "\u5B66"});
  EXPECT_TRUE(links.err.starts_with("リンク元 \u00B7 1件 \u00B7 2/2ファイル \u00B7 ")) << links.err;

  // Ctrl-C after the first result: the figures of a stopped run.
  LineHookBuffer buffer;
  // This run has to stay the last one in the test, because the interrupt remains set in the
  // fixture.
  buffer.on_line = [this] { Interrupt(); };
  std::ostream out(&buffer);
  out_stream_ = &out;
  RunResult stopped = Run({"--stats", "-f", "-t", "-d", "/dic", "ｶﾞｯｺｳ"});
  EXPECT_EQ(stopped.status, kExitInterrupted);
  // Only the file the shown row came from, though a reading thread may have
  // opened the next one ahead.
  EXPECT_TRUE(stopped.err.starts_with("中止 \u00B7 1件 \u00B7 1/2ファイル \u00B7 ")) << stopped.err;
  EXPECT_TRUE(EndsWithTheTime(stopped.err)) << stopped.err;
}

}  // namespace
}  // namespace zek::cli
