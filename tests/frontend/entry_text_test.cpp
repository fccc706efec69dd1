/*
 * Checks how a dictionary entry is read from a file into the viewer's text, row count and links,
 * and how rows of a result list lead back to such entries. Most tests build a Fixture, which puts
 * bytes in a fake file system and points table row 0 at them, then open the entry at a byte offset
 * and compare the outcome. The later tests fill a ResultStore with headwords and offsets into that
 * same file, so an offset must be the exact byte where its '#' line begins.
 */
#include "frontend/entry_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/dictionary/dic_table.h"
#include "frontend/result_store.h"
#include "tests/support/fake_file_system.h"

namespace zek {
namespace {

using testing::FakeFileSystem;

const std::string kStar = "\x81\x9A";     // ★
const std::string kDiamond = "\x81\x9F";  // ◆
const std::string kArrow = "\x81\xA8";    // →

// A body line whose bytes 8-9 are `marker`, followed by `target`.
std::string LinkLine(const std::string& marker, const std::string& target) {
  // Seven blanks and a dot fill bytes 0-7, so the marker lands on 8-9 and the target begins at
  // byte 10. Tests that count bytes rely on this ten-byte prefix.
  return "       ." + marker + target;
}

// A one-row table whose path names the fake file, so row 0 is the only row that can resolve. Both
// members stay open to the tests, which provoke failed opens by emptying the path or removing the
// file.
struct Fixture {
  FakeFileSystem fs;
  DicTable table;
  explicit Fixture(const std::string& bytes) {
    fs.AddFile("/d/a.DIC", bytes);
    table.rows.resize(1);
    std::snprintf(table.rows[0].path, sizeof table.rows[0].path, "/d/a.DIC");
  }
  ViewerEntry Open(std::uint32_t offset = 0, std::uint32_t row = 0) {
    return OpenViewerEntry(table, MakeEntryLocator(row, offset), fs);
  }
};

std::vector<std::string> Targets(const ViewerEntry& e) {
  std::vector<std::string> out;
  for (const ViewerLink& l : e.links) out.push_back(l.target);
  return out;
}

// Each line shown ends in CR LF whatever break the file has, and row_count is one more than those
// line ends: two lines count 3, an empty text counts 1. The zero-byte case passes its length, 10,
// because a plain literal would stop at the zero; the "c" behind the zero is dropped with the rest
// of that line. In the offset case the first entry and its empty line take 4 bytes, so offset 4 is
// the second '#'.
TEST(ViewerEntryTest, EndsWhereTheViewerSaysAndCountsRows) {
  struct Case {
    const char* name;
    std::string file;
    std::uint32_t offset;
    std::string text;
    std::uint32_t rows;
  } cases[] = {
      {"empty line ends it", "#a\n b\n\n c\n", 0, "#a\r\n b\r\n", 3},
      {"second headword ends it", "#a\n b\n#c\n d\n", 0, "#a\r\n b\r\n", 3},
      {"end of file, no line break", "#a\n\t-x\n-y", 0, "#a\r\n\t-x\r\n-y\r\n", 4},
      {"other lines are shown", "#a\n\x81\x40z\n", 0, "#a\r\n\x81\x40z\r\n", 3},
      {"read from the offset", "#a\n\n#b (r)\n x", 4, "#b (r)\r\n x\r\n", 3},
      {"zero byte ends a line", std::string("#a\n b\0c\n d", 10), 0, "#a\r\n b\r\n d\r\n", 4},
      {"CR line breaks", "#a\r b\r\r c", 0, "#a\r\n b\r\n", 3},
      {"offset past the end", "#a\n", 100, "", 1},
  };
  for (const Case& c : cases) {
    Fixture f(c.file);
    ViewerEntry e = f.Open(c.offset);
    EXPECT_EQ(e.text, c.text) << c.name;
    EXPECT_EQ(e.row_count, c.rows) << c.name;
  }
}

// 1 headword + 10 body lines + 1 = 12; the empty line that closes the entry adds no row.
TEST(ViewerEntryTest, HeadwordAndTenLinesGiveTwelveRows) {
  std::string file = "#head\n";
  for (int i = 0; i < 10; ++i) file += " line" + std::to_string(i) + "\n";
  Fixture f(file + "\n#next\n");
  EXPECT_EQ(f.Open().row_count, 12u);
}

TEST(ViewerEntryTest, FailedOpenGivesAnEmptyEntryOneRowHigh) {
  Fixture f("#a\n");
  // The table has a single row, so both indexes lie past its end.
  for (std::uint32_t row : {1u, 300u}) {
    ViewerEntry e = f.Open(0, row);
    EXPECT_EQ(e.text, "");
    EXPECT_EQ(e.row_count, 1u);
    EXPECT_TRUE(e.links.empty());
  }
  f.table.rows[0].path[0] = '\0';
  EXPECT_EQ(f.Open().row_count, 1u);
  // The path is restored after the file is removed, so the missing file alone makes this open
  // fail.
  f.fs.Remove("/d/a.DIC");
  std::snprintf(f.table.rows[0].path, kPathCapacity, "/d/a.DIC");
  EXPECT_EQ(f.Open().text, "");
}

TEST(ViewerEntryTest, LinkRules) {
  struct Case {
    const char* name;
    std::string line;
    std::vector<std::string> targets;
  } cases[] = {
      {"star", LinkLine(kStar, "abc"), {"abc"}},
      {"diamond", LinkLine(kDiamond, "x (y)"), {"x"}},
      {"arrow is no link", LinkLine(kArrow, "abc"), {}},
      {"exactly ten bytes: empty target", LinkLine(kStar, ""), {""}},
      {"nine bytes is no link", std::string("       .\x81"), {}},
      {"any first byte", "\t......." + kStar + "t", {"t"}},
  };
  for (const Case& c : cases) {
    Fixture f("#h\n" + c.line + "\n");
    ViewerEntry e = f.Open();
    EXPECT_EQ(Targets(e), c.targets) << c.name;
    // Headword, body line and one more: the line is shown and counted whether or not it became a
    // link.
    EXPECT_EQ(e.row_count, 3u) << c.name;
  }
}

TEST(ViewerEntryTest, HeadwordLineCanBeALink) {
  Fixture f("#......." + kStar + "self\n");
  ViewerEntry e = f.Open();
  ASSERT_EQ(e.links.size(), 1u);
  EXPECT_EQ(e.links[0].target, "self");
}

// Targets run from t0 to t32. The list stops at t31, the 32nd, while the text goes on: 1 headword
// + 33 lines + 1 = 35 rows.
TEST(ViewerEntryTest, ThirtyThirdLinkAddsNothingButIsShown) {
  std::string file = "#h\n";
  for (int i = 0; i < 33; ++i) file += LinkLine(kStar, "t" + std::to_string(i)) + "\n";
  Fixture f(file);
  ViewerEntry e = f.Open();
  ASSERT_EQ(e.links.size(), kMaxViewerLinks);
  EXPECT_EQ(e.links.back().target, "t31");
  EXPECT_EQ(e.row_count, 35u);
  EXPECT_NE(e.text.find("t32\r\n"), std::string::npos);
}

TEST(ViewerEntryTest, LongTargetKeepsItsLabelAndCutsItsCommandAtACharacter) {
  // 78 ASCII bytes and then a double-byte character: the command stops
  // before it rather than keep its lead byte alone.
  std::string target = std::string(78, 'a') + "\x88\xA4" + "tail";
  Fixture f("#h\n" + LinkLine(kStar, target) + "\n");
  ViewerEntry e = f.Open();
  ASSERT_EQ(e.links.size(), 1u);
  EXPECT_EQ(e.links[0].label, target);
  EXPECT_EQ(e.links[0].target, std::string(78, 'a'));
  // The command holds at most 79 bytes, so the 80th is dropped.
  EXPECT_EQ(LinkCommandText(std::string(79, 'b') + "c"), std::string(79, 'b'));
  // 77 + 2 = 79, so here the double-byte character just fits. The "c" is a literal of its own
  // because, as a hex digit, it would otherwise be read into the \xA4 escape.
  EXPECT_EQ(LinkCommandText(std::string(77, 'b') + "\x88\xA4" + "c"),
            std::string(77, 'b') + "\x88\xA4");
}

// Regression: a link command entered "字引 (じびき)", which no headword can
// contain once the search has cut its suffix, so the search found nothing.
TEST(ViewerEntryTest, LinkCommandStopsWhereTheSearchCutsTheSuffix) {
  const std::string jibiki = "\x8E\x9A\x88\xF8";  // 字引
  struct Case {
    const char* name;
    std::string target;
    std::string command;
  } cases[] = {
      {"reading cut", jibiki + " (\x82\xB6\x82\xD1\x82\xAB)", jibiki},
      {"first suffix only", "a (b) (c)", "a"},
      {"no blank before the bracket", "a(b)", "a(b)"},
      {"starts with the suffix", " (x)", ""},
      // 83 20 is one character: its trail byte is no blank.
      {"blank inside a character", "\x83\x20(x", "\x83\x20(x"},
      {"cut then limited", std::string(100, 'c') + " (r)", std::string(79, 'c')},
  };
  // Each target is tried twice, directly and through an opened entry, so that the links are known
  // to use the same cut. The suffix goes first and the 79-byte limit applies to what is left: 100
  // c's and " (r)" become 79 c's.
  for (const Case& c : cases) {
    EXPECT_EQ(LinkCommandText(c.target), c.command) << c.name;
    Fixture f("#h\n" + LinkLine(kStar, c.target) + "\n");
    ViewerEntry e = f.Open();
    ASSERT_EQ(e.links.size(), 1u) << c.name;
    EXPECT_EQ(e.links[0].label, c.target) << c.name;  // the menu keeps it whole
    EXPECT_EQ(e.links[0].target, c.command) << c.name;
  }
}

TEST(ViewerEntryTest, TextEndsWithTheLastLineThatFitsWhole) {
  // 65 lines of 1000 bytes and CR LF hold 65,130 bytes. A last line of 402
  // bytes then fills the buffer exactly (65,130 + 402 + CR LF + terminator =
  // 65,535); one of 403 bytes is left out, and so is its link.
  std::string file = "#" + std::string(999, 'h') + "\n";
  for (int i = 0; i < 64; ++i) file += " " + std::string(999, 'f') + "\n";
  for (std::size_t last : {std::size_t{402}, std::size_t{403}}) {
    // LinkLine adds ten bytes of its own, so the target is ten shorter than the line wanted.
    std::string line = LinkLine(kStar, std::string(last - 10, 'z'));
    // The short line after the long one shows that reading stops at the first line that does not
    // fit: with 403 bytes before it, " #after" would still have room, yet the text must end at 65
    // lines.
    Fixture f(file + line + "\n #after\n");
    ViewerEntry e = f.Open();
    if (last == 402) {
      EXPECT_EQ(e.text.size() + 1, kViewerTextCapacity);
      EXPECT_EQ(e.row_count, 67u);
      EXPECT_EQ(e.links.size(), 1u);
    } else {
      EXPECT_EQ(e.text.size(), 65u * 1002u);
      EXPECT_EQ(e.row_count, 66u);
      EXPECT_TRUE(e.links.empty());
    }
  }
}

// The copy of selected rows: headwords or entries in the order asked, the
// line end each program gives between them, rows past the list left out.
TEST(SelectedRowsTextTest, JoinsTheRowsAsAskedWithTheGivenLineEnd) {
  Fixture f("#a\n b\n#c\n d\n");
  ResultStore store(NameEncoding::kUtf8);
  // The offsets are those of the '#' lines: the first entry takes 3 + 3 bytes, so "c" starts at 6.
  store.Append({{{"a", 0, 0}, {"c", 0, 6}}}, f.table);
  struct Case {
    std::vector<int> rows;
    bool whole_entries;
    const char* line_end;
    std::string text;
  } cases[] = {
      {{1, 0}, false, "\r\n", "c\r\na"},
      {{0, 1}, false, "\n", "a\nc"},
      {{0, 1}, true, "\r\n", "#a\r\n b\r\n\r\n#c\r\n d\r\n"},
      {{1, 0}, true, "\n", "#c\r\n d\r\n\n#a\r\n b\r\n"},
      {{5, 0, -1}, false, "\n", "a"},
      {{2}, true, "\r\n", ""},
      {{}, false, "\r\n", ""},
  };
  // The given line end goes only between rows. A whole entry already ends in CR LF and keeps its
  // own breaks even when "\n" is asked for, so entries joined with CR LF show an empty line
  // between them. Rows 5 and -1 are skipped without leaving a line end behind.
  for (const Case& c : cases) {
    EXPECT_EQ(SelectedRowsText(store, c.rows, c.whole_entries, f.table, f.fs, c.line_end), c.text)
        << c.rows.size() << " rows, whole entries " << c.whole_entries;
  }
}

TEST(EntryForRowTest, TheViewersEntryAndMarksOfTheRowAsShown) {
  Fixture f("#ab\n ab\n#cab (r)\n d\n");
  ResultStore store(NameEncoding::kUtf8);
  store.Append({{{"ab", 0, 0}, {"cab (r)", 0, 8}}}, f.table);
  MatchRules rules;
  rules.key = "ab";
  rules.body_text = true;
  RowEntry second = EntryForRow(store, 1, &rules, f.table, f.fs);
  EXPECT_EQ(second.entry.text, "#cab (r)\r\n d\r\n");
  // Spans are byte offsets into the shown text, the end not included: in "#cab (r)" the '#' is 0,
  // 'c' is 1 and "ab" covers 2 and 3.
  EXPECT_EQ(second.marks, (std::vector<MatchSpan>{{2, 4}}));
  EXPECT_EQ(EntryHeadword(second.entry.text), "cab (r)");
  RowEntry first = EntryForRow(store, 0, &rules, f.table, f.fs);
  EXPECT_EQ(first.entry.text, "#ab\r\n ab\r\n");
  // The marks must be computed on the text with CR LF, not on the file's bytes, or those after the
  // first line would be shifted.
  EXPECT_EQ(first.marks, EntryMatchSpans(first.entry.text, rules));
  EXPECT_FALSE(first.marks.empty());
  EXPECT_TRUE(EntryForRow(store, 0, nullptr, f.table, f.fs).marks.empty());
  // The store holds rows 0 and 1; row 2 gives the same empty, one-row entry as a failed open.
  RowEntry outside = EntryForRow(store, 2, &rules, f.table, f.fs);
  EXPECT_TRUE(outside.entry.text.empty());
  EXPECT_EQ(outside.entry.row_count, 1u);
  // Only a text that starts with '#' has a headword, so a body line and an empty text both give
  // "".
  EXPECT_EQ(EntryHeadword(" body\r\n"), "");
  EXPECT_EQ(EntryHeadword(""), "");
}

}  // namespace
}  // namespace zek
