/*
 * Checks how a folder tree becomes a DicTable. Folder paths first get a closing separator and
 * names are matched by extension; RebuildDicTable then goes through the tree twice, once to count
 * rows and once to fill them. The fake file system's on_list hook runs on a listing, which lets
 * tests change files or clear the run flag in the middle of a rebuild.
 */
#include "core/dictionary/dic_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fake_file_system.h"

namespace zek {
namespace {

using testing::FakeFileSystem;

// A row that was counted but never filled shows up here as an empty string.
std::vector<std::string> Paths(const DicTable& table) {
  std::vector<std::string> out;
  for (const DicTableEntry& row : table.rows) out.emplace_back(row.path);
  return out;
}

// On Windows the last byte alone cannot decide: 5C may be the second half of a double-byte
// character, and the folder then still needs its own backslash.
TEST(NormalizeFolderTest, AppendsTheSeparatorOnce) {
  struct Case {
    std::string folder;
    bool windows;
    std::string expected;
  } cases[] = {
      {"C:\\DIC\\", true, "C:\\DIC\\"},
      {"C:\\DIC", true, "C:\\DIC\\"},
      {"C:\\\x95\x5C", true, "C:\\\x95\x5C\\"},  // 表 ends in the byte 5C
      {"", true, "\\"},
      {"/home/u/DIC", false, "/home/u/DIC/"},
      {"/home/u/DIC/", false, "/home/u/DIC/"},
      {"", false, "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeFolder(c.folder, c.windows), c.expected);
}

// The name's final bytes must equal the whole extension, dot included, so "ADIC" fails against
// ".DIC". An empty extension matches any name.
TEST(HasDicExtensionTest, LastBytesWithAsciiCaseFolded) {
  struct Case {
    std::string name, ext;
    bool expected;
  } cases[] = {
      {"a.dic", ".DIC", true},
      {"B.Dic", ".DIC", true},
      {"X.DIC", ".DIC", true},
      {".dic", ".DIC", true},
      {"A.DICT", ".DIC", false},
      {"ADIC", ".DIC", false},
      {"DIC", ".DIC", false},
      {"anything", "", true},
      {"\x83\x44IC", "DIC", true},         // the 0x44 is a trail byte: bytes are compared
      {"a.\x82\x60", ".\x82\x81", false},  // no folding beyond ASCII letters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasDicExtension(c.name, c.ext), c.expected) << c.name << " " << c.ext;
  }
}

// Files and subfolders share one sort order, and a subfolder's contents stand where its own name
// sorts: S comes after 3.DIC and before X.DIC. The extension filter applies to files only, so
// X.DIC is entered as a folder.
TEST(RebuildDicTableTest, OrderIsByNameWithSubfoldersInPlace) {
  FakeFileSystem fs;
  fs.AddFile("/A/3.DIC", "c");
  fs.AddFile("/A/S/2.DIC", "bb");
  fs.AddFile("/A/1.DIC", "a");
  fs.AddFile("/A/S/T/x.dic", "");
  fs.AddFile("/A/notes.txt", "");
  fs.AddFile("/A/X.DIC/inner.DIC", "i");  // a folder named like a dictionary
  fs.AddFolderLink("/A/Loop.DIC");        // a link to a folder: neither file nor folder
  DicTable table;
  EXPECT_EQ(RebuildDicTable(table, "/A", ".DIC", fs), RebuildResult::kDone);
  EXPECT_EQ(Paths(table), (std::vector<std::string>{"/A/1.DIC", "/A/3.DIC", "/A/S/2.DIC",
                                                    "/A/S/T/x.dic", "/A/X.DIC/inner.DIC"}));
  EXPECT_EQ(table.rows[2].size, 2u);
  DicTable again;
  (void)RebuildDicTable(again, "/A/", ".DIC", fs);
  EXPECT_EQ(Paths(again), Paths(table));
}

TEST(RebuildDicTableTest, TwoPassesKeepTheCountedRows) {
  FakeFileSystem fs;
  fs.AddFile("/d/b.DIC", "b");
  fs.AddFile("/d/c.DIC", "c");
  // The counter runs on across both rebuilds. The folder has no subfolders, so a rebuild lists it
  // twice: calls 1 and 2 belong to the first, 3 and 4 to the second.
  int lists = 0;
  // Between the passes one file vanishes and two appear.
  fs.on_list = [&](const std::string&) {
    if (++lists == 2) {
      fs.Remove("/d/b.DIC");
      fs.AddFile("/d/a.DIC", "a");
      fs.AddFile("/d/e.DIC", "e");
    }
  };
  DicTable table;
  (void)RebuildDicTable(table, "/d", ".DIC", fs);
  EXPECT_EQ(table.DicCount(), 2);
  // The count of 2 was fixed before the change, so of a, c and e only the first two by name get a
  // row.
  EXPECT_EQ(Paths(table), (std::vector<std::string>{"/d/a.DIC", "/d/c.DIC"}));

  fs.on_list = [&](const std::string&) {
    if (++lists == 4) fs.Remove("/d/a.DIC");
  };
  (void)RebuildDicTable(table, "/d", ".DIC", fs);
  EXPECT_EQ(table.DicCount(), 3);
  // Three rows were counted and only two files are left to fill them, so the last row stays blank.
  // Code that walks the rows must expect an empty path.
  EXPECT_EQ(Paths(table), (std::vector<std::string>{"/d/c.DIC", "/d/e.DIC", ""}));
  EXPECT_EQ(table.rows[2].size, 0u);
}

TEST(RebuildDicTableTest, PathsOverTheLimitAreSkippedNotCut) {
  FakeFileSystem fs;
  const std::string dir = "/" + std::string(200, 'd') + "/";  // 202 bytes
  // 202 bytes of folder, 53 letters and 4 for the extension make 259, the longest path kept. The
  // next name has one letter more and is left out whole, since a shortened path would name another
  // file.
  const std::string fits = std::string(259 - dir.size() - 4, 'f') + ".DIC";
  const std::string over = std::string(260 - dir.size() - 4, 'g') + ".DIC";
  fs.AddFile(dir + fits, "");
  fs.AddFile(dir + over, "");
  // A subfolder whose path with its separator is 260 bytes is not entered.
  fs.AddFile(dir + std::string(260 - dir.size() - 1, 's') + "/a.DIC", "");
  DicTable table;
  (void)RebuildDicTable(table, dir, ".DIC", fs);
  ASSERT_EQ(Paths(table), (std::vector<std::string>{dir + fits}));
  EXPECT_EQ(std::string(table.rows[0].path).size(), 259u);

  (void)RebuildDicTable(table, "/" + std::string(259, 'x'), ".DIC", fs);
  // The row from the previous rebuild must be gone too, even though this root is too long to
  // search.
  EXPECT_EQ(table.DicCount(), 0);
}

TEST(RebuildDicTableTest, UnlistableFoldersContributeNothing) {
  FakeFileSystem fs;
  fs.AddFile("/d/a/1.DIC", "");
  fs.AddFile("/d/b/2.DIC", "");
  // The closing separator matters here, because folders are listed by their normalized path.
  fs.MakeUnlistable("/d/a/");
  DicTable table;
  (void)RebuildDicTable(table, "/d", ".DIC", fs);
  EXPECT_EQ(Paths(table), (std::vector<std::string>{"/d/b/2.DIC"}));
  (void)RebuildDicTable(table, "/nowhere", ".DIC", fs);
  EXPECT_EQ(table.DicCount(), 0);
}

TEST(RebuildDicTableTest, StopRequestEndsTheRebuildWithAnEmptyTable) {
  FakeFileSystem fs;
  for (int i = 0; i < 50; ++i) fs.AddFile("/d/s" + std::to_string(i) + "/x.DIC", "");
  std::atomic<std::int32_t> run_flag{1};
  // In name order s30 is the 25th subfolder, so the flag drops at about listing 26, counting /d
  // itself. One full pass would take 51 listings, which is why staying under 40 proves an early
  // end.
  fs.on_list = [&](const std::string& folder) {
    if (folder == "/d/s30/") run_flag.store(0);
  };
  DicTable table;
  // Rows left from earlier use show that a stopped rebuild empties the table instead of keeping
  // old contents.
  table.rows.resize(3);
  EXPECT_EQ(RebuildDicTable(table, "/d", ".DIC", fs, &run_flag), RebuildResult::kStopped);
  EXPECT_EQ(table.DicCount(), 0);
  EXPECT_LT(fs.list_calls, 40);
}

}  // namespace
}  // namespace zek
