// zek-search's result lines: one table of rows, each written in all three
// forms.
#include "app/cli/result_printer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zek::cli {
namespace {

using namespace std::string_view_literals;

struct PrintCase {
  const char* name;
  std::string_view path;  // OS bytes
  std::uint32_t offset;
  std::string_view headword;  // code page 932
  std::string_view plain;
  std::string_view terminal;
  std::string_view json;
};

const PrintCase kPrintCases[] = {
    {"Ascii", "/dic/a.DIC"sv, 0, "hit"sv, "/dic/a.DIC\t0\thit\n"sv, "/dic/a.DIC\t0\thit\n"sv,
     R"j({"path":"/dic/a.DIC","offset":0,"headword":"hit"})j"
     "\n"sv},
#ifdef _WIN32
    // 辞書 (じしょ) and a byte that does not decode; a path in code page 932,
    // the OS's own encoding, written as UTF-8 like the headword.
    {"Cp932HeadwordAndCp932Path", "C:\\\x8E\xAB\x8F\x91\\x.DIC"sv, 4294967295u,
     "\x8E\xAB\x8F\x91 (\x82\xB6\x82\xB5\x82\xE5)\xFF"sv,
     "C:\\辞書\\x.DIC\t4294967295\t辞書 (じしょ)\uFFFD\n"sv,
     "C:\\辞書\\x.DIC\t4294967295\t辞書 (じしょ)\uFFFD\n"sv,
     "{\"path\":\"C:\\\\辞書\\\\x.DIC\",\"offset\":4294967295,\"headword\":\"辞書 (じしょ)\uFFFD\"}\n"sv},
#else
    // 辞書 (じしょ) and a byte that does not decode; a UTF-8 path.
    {"Cp932HeadwordAndUtf8Path", "/辞書/x.DIC"sv, 4294967295u,
     "\x8E\xAB\x8F\x91 (\x82\xB6\x82\xB5\x82\xE5)\xFF"sv,
     "/辞書/x.DIC\t4294967295\t辞書 (じしょ)\uFFFD\n"sv,
     "/辞書/x.DIC\t4294967295\t辞書 (じしょ)\uFFFD\n"sv,
     "{\"path\":\"/辞書/x.DIC\",\"offset\":4294967295,\"headword\":\"辞書 (じしょ)\uFFFD\"}\n"sv},
#endif
    // Escape sequences in a file name and a headword reach a pipe as they are
    // and never a terminal.
    {"ControlsOnlyForPipes", "/dic/\x1B[1m.DIC"sv, 12, "x\x1B]0;t\x07\ty\x7F"sv,
     "/dic/\x1B[1m.DIC\t12\tx\x1B]0;t\x07\ty\x7F\n"sv,
     "/dic/\uFFFD[1m.DIC\t12\tx\uFFFD]0;t\uFFFD\ty\uFFFD\n"sv,
     "{\"path\":\"/dic/\\u001b[1m.DIC\",\"offset\":12,"
     "\"headword\":\"x\\u001b]0;t\\u0007\\ty\\u007f\"}\n"sv},
#ifdef _WIN32
    // A path byte that does not decode, a quote and a backslash.
    {"PathNotCp932", "C:\\\xFF\"q.DIC"sv, 0, "a\"b\\c"sv, "C:\\\uFFFD\"q.DIC\t0\ta\"b\\c\n"sv,
     "C:\\\uFFFD\"q.DIC\t0\ta\"b\\c\n"sv,
     "{\"path\":\"C:\\\\\uFFFD\\\"q.DIC\",\"offset\":0,\"headword\":\"a\\\"b\\\\c\"}\n"sv},
#else
    // A path that is not UTF-8, a quote and a backslash (5C in both).
    {"PathNotUtf8", "/dic/\xFF\"q.DIC"sv, 0, "a\"b\\c"sv, "/dic/\xFF\"q.DIC\t0\ta\"b\\c\n"sv,
     "/dic/\uFFFD\"q.DIC\t0\ta\"b\\c\n"sv,
     "{\"path\":\"/dic/\uFFFD\\\"q.DIC\",\"offset\":0,\"headword\":\"a\\\"b\\\\c\"}\n"sv},
#endif
};

class ResultPrinterTest : public ::testing::TestWithParam<PrintCase> {};

TEST_P(ResultPrinterTest, EachForm) {
  const PrintCase& c = GetParam();
  ResultPrinter plain(ResultFormat::kPlain);
  ResultPrinter terminal(ResultFormat::kTerminal);
  ResultPrinter json(ResultFormat::kJson);
  EXPECT_EQ(plain.Line(c.path, c.offset, c.headword), c.plain);
  EXPECT_EQ(terminal.Line(c.path, c.offset, c.headword), c.terminal);
  EXPECT_EQ(json.Line(c.path, c.offset, c.headword), c.json);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultPrinterTest, ::testing::ValuesIn(kPrintCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The line buffer is reused: a shorter line after a longer one is whole.
TEST(ResultPrinterTest, EachLineStandsAlone) {
  ResultPrinter printer(ResultFormat::kPlain);
  EXPECT_EQ(printer.Line("/a/long/path.DIC", 123456, "headword"),
            "/a/long/path.DIC\t123456\theadword\n");
  EXPECT_EQ(printer.Line("/b", 7, "h"), "/b\t7\th\n");
}

TEST(ChooseResultFormatTest, JsonWinsThenTheTerminal) {
  EXPECT_EQ(ChooseResultFormat(true, true), ResultFormat::kJson);
  EXPECT_EQ(ChooseResultFormat(true, false), ResultFormat::kJson);
  EXPECT_EQ(ChooseResultFormat(false, true), ResultFormat::kTerminal);
  EXPECT_EQ(ChooseResultFormat(false, false), ResultFormat::kPlain);
}

}  // namespace
}  // namespace zek::cli
