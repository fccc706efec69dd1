// Fault tests on real folder trees: a folder replaced by a file mid-search,
// 10,000 files in a deep tree, symbolic link loops, names that are not UTF-8,
// paths at the 259-byte limit, and the whole file system (an empty DicDir)
// stopped during the table rebuild.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/search/messages.h"
#include "frontend/entry_text.h"
#include "tests/reliability/fault_support.h"
#include "tests/support/temp_dir.h"

namespace zek {
namespace {

using testing::Append;
using testing::HookedFileSystem;
using testing::ReferenceCalls;
using testing::RunOptions;
using testing::RunSearch;
using testing::TempDir;
using testing::WholeRun;

std::vector<std::string> Paths(const DicTable& table) {
  std::vector<std::string> out;
  for (const DicTableEntry& row : table.rows) out.emplace_back(row.path);
  return out;
}

std::vector<std::string> Results(const std::vector<std::string>& calls) {
  std::vector<std::string> out;
  for (const std::string& c : calls) {
    if (c.rfind("result ", 0) == 0) out.push_back(c);
  }
  return out;
}

class TreeFaultsTest : public ::testing::Test {
 protected:
  void Replace(const std::string& folder, const std::string& file_bytes) {
    std::filesystem::remove_all(dir_.path() + folder);
    dir_.Write(folder, file_bytes);
  }

  TempDir dir_;
};

TEST_F(TreeFaultsTest, AFolderReplacedByAFileBetweenTheDiscoveryPasses) {
  dir_.Write("A/1.DIC", "#a1\n");
  dir_.Write("B/2.DIC", "#a2\n");
  dir_.Write("B/3.DIC", "#a3\n");
  dir_.Write("C/4.DIC", "#a4\n");
  HookedFileSystem fs;
  int root_lists = 0;
  fs.before_list = [&](const std::string& folder) {
    // The second listing of the top folder starts the filling pass.
    if (folder == dir_.path() && ++root_lists == 2) Replace("B", "#a-not a dictionary\n");
  };
  RunOptions o;
  o.term = "a";
  DicTable table;
  std::vector<std::string> calls = RunSearch(fs, dir_.path(), o, table);
  // Four rows counted, two filled: the empty rows at the end are skipped.
  EXPECT_EQ(Paths(table),
            (std::vector<std::string>{dir_.path() + "A/1.DIC", dir_.path() + "C/4.DIC", "", ""}));
  std::vector<std::string> scans;
  Append(scans, ReferenceCalls("#a1\n", dir_.path() + "A/1.DIC", 0, 4, 4, o));
  Append(scans, ReferenceCalls("#a4\n", dir_.path() + "C/4.DIC", 1, 4, 4, o));
  EXPECT_EQ(calls, WholeRun(scans));
}

TEST_F(TreeFaultsTest, AFolderReplacedByAFileAfterTheTableWasBuilt) {
  HookedFileSystem fs;
  for (const char* replacement_name : {"B", "B.DIC"}) {
    SCOPED_TRACE(replacement_name);
    std::filesystem::remove_all(dir_.path() + "B");
    std::filesystem::remove_all(dir_.path() + "B.DIC");
    dir_.Write("A/1.DIC", "#a1\n");
    dir_.Write(std::string(replacement_name) + "/2.DIC", "#a2\n");
    dir_.Write("C/4.DIC", "#a4\n");
    fs.before_read = [&, name = std::string(replacement_name)](const std::string& path) {
      if (path == dir_.path() + "A/1.DIC") Replace(name, "#a-a file now\n");
    };
    RunOptions o;
    o.term = "a";
    DicTable table;
    std::vector<std::string> calls = RunSearch(fs, dir_.path(), o, table);
    ASSERT_EQ(table.DicCount(), 3);
    // The file under the vanished folder cannot be opened and is skipped;
    // the new file of the folder's name was not in the table.
    std::vector<std::string> scans;
    Append(scans, ReferenceCalls("#a1\n", dir_.path() + "A/1.DIC", 0, 3, 4, o));
    Append(scans, ReferenceCalls("#a4\n", dir_.path() + "C/4.DIC", 2, 3, 4, o));
    EXPECT_EQ(calls, WholeRun(scans));
  }
}

TEST_F(TreeFaultsTest, TenThousandFilesInADeepTree) {
  // Twenty levels, 500 files each; at every level the files ("f...") come
  // before the next level's folder ("n"), in byte order.
  constexpr int kLevels = 20;
  constexpr int kPerLevel = 500;
  std::vector<std::string> expected_paths;
  std::string folder;
  for (int level = 0; level < kLevels; ++level) {
    for (int i = 0; i < kPerLevel; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "f%03d.dic", i);
      int n = level * kPerLevel + i;
      dir_.Write(folder + name, "#w" + std::to_string(n) + " (r)\n        body\n");
      expected_paths.push_back(dir_.path() + folder + name);
    }
    folder += "n/";
  }
  PosixFileSystem fs;
  RunOptions o;
  o.term = "w";
  DicTable table;
  std::vector<std::string> calls = RunSearch(fs, dir_.path(), o, table);
  ASSERT_EQ(Paths(table), expected_paths);
  std::vector<std::string> results = Results(calls);
  ASSERT_EQ(results.size(), 10000u);
  EXPECT_EQ(results[300], "result w300 (r) 300 0");
  EXPECT_EQ(results[9999], "result w9999 (r) 9999 0");
  // Rows past 255 open their own file again.
  for (std::uint32_t row : {0u, 255u, 256u, 300u, 9999u}) {
    EXPECT_EQ(OpenViewerEntry(table, MakeEntryLocator(row, 0), fs).text,
              "#w" + std::to_string(row) + " (r)\r\n        body\r\n");
  }

  if (!testing::HaveZekSearch()) return;
  testing::BinaryOutcome bin =
      testing::RunZekSearch({"-d", dir_.path(), "-e", ".DIC", "w"}, dir_.path());
  EXPECT_EQ(bin.status, 0) << bin.err;
  std::string want;
  for (int n = 0; n < 10000; ++n) {
    want += expected_paths[static_cast<std::size_t>(n)] + "\t0\tw" + std::to_string(n) + " (r)\n";
  }
  EXPECT_EQ(bin.out, want);
}

TEST_F(TreeFaultsTest, SymbolicLinkLoopsAndLinksToParentsEndTheDescent) {
  dir_.Write("top/a.DIC", "#a\n");
  dir_.Write("top/sub/b.DIC", "#ab\n");
  const std::string top = dir_.path() + "top/";
  auto link = [](const std::string& target, const std::string& at) {
    ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << at;
  };
  link("..", top + "sub/up");
  link(".", top + "sub/self");
  link("/", top + "sub/root");
  link(top, top + "sub/top");
  link("loop2", top + "loop1");  // loop1 -> loop2 -> loop1
  link("loop1", top + "loop2");
  link("loop.DIC", top + "loop.DIC");  // a link to itself, named like a dictionary
  link(top, dir_.path() + "toplink");  // DicDir itself may be a link
  PosixFileSystem fs;
  RunOptions o;
  o.term = "a";
  for (const std::string& dic_dir : {top, dir_.path() + "toplink"}) {
    SCOPED_TRACE(dic_dir);
    DicTable table;
    std::string base = dic_dir.back() == '/' ? dic_dir : dic_dir + "/";
    std::vector<std::string> calls = RunSearch(fs, dic_dir, o, table);
    // The self-link counts as a file (a link not to a folder) and fails to open.
    EXPECT_EQ(Paths(table),
              (std::vector<std::string>{base + "a.DIC", base + "loop.DIC", base + "sub/b.DIC"}));
    std::vector<std::string> scans;
    Append(scans, ReferenceCalls("#a\n", base + "a.DIC", 0, 3, 3, o));
    Append(scans, ReferenceCalls("#ab\n", base + "sub/b.DIC", 2, 3, 4, o));
    EXPECT_EQ(calls, WholeRun(scans));
  }
  if (!testing::HaveZekSearch()) return;
  testing::BinaryOutcome bin = testing::RunZekSearch({"-d", top, "a"}, dir_.path());
  EXPECT_EQ(bin.status, 0) << bin.err;
  EXPECT_EQ(bin.out, top + "a.DIC\t0\ta\n" + top + "sub/b.DIC\t0\tab\n");
}

TEST_F(TreeFaultsTest, NamesThatAreNotUtf8) {
  // Code page 932 names as an old archive would unpack them, a lone 0xFF,
  // and a folder whose last byte is 0x5C (表), which on Linux is no separator.
  const std::string sjis_file = "\x8e\xab\x8f\x91.DIC";  // 辞書.DIC
  const std::string ff_file = "\xff.DIC";
  const std::string table_folder = "\x95\x5c";  // 表
  dir_.Write(sjis_file, "#a1\n");
  dir_.Write(ff_file, "#a2\n");
  dir_.Write(table_folder + "/x.DIC", "#a3\n");
  PosixFileSystem fs;
  RunOptions o;
  o.term = "a";
  DicTable table;
  std::vector<std::string> calls = RunSearch(fs, dir_.path(), o, table);
  const std::vector<std::string> paths = {
      dir_.path() + sjis_file, dir_.path() + table_folder + "/x.DIC", dir_.path() + ff_file};
  ASSERT_EQ(Paths(table), paths);
  std::vector<std::string> scans;
  Append(scans, ReferenceCalls("#a1\n", paths[0], 0, 3, 4, o));
  Append(scans, ReferenceCalls("#a3\n", paths[1], 1, 3, 4, o));
  Append(scans, ReferenceCalls("#a2\n", paths[2], 2, 3, 4, o));
  EXPECT_EQ(calls, WholeRun(scans));
  EXPECT_EQ(OpenViewerEntry(table, MakeEntryLocator(1, 0), fs).text, "#a3\r\n");

  if (!testing::HaveZekSearch()) return;
  // zek-search writes the table's bytes as they are, and in JSON turns what
  // is not UTF-8 into U+FFFD.
  testing::BinaryOutcome bin = testing::RunZekSearch({"-d", dir_.path(), "a"}, dir_.path());
  EXPECT_EQ(bin.status, 0) << bin.err;
  EXPECT_EQ(bin.out, paths[0] + "\t0\ta1\n" + paths[1] + "\t0\ta3\n" + paths[2] + "\t0\ta2\n");
  bin = testing::RunZekSearch({"--json", "-d", dir_.path(), "a"}, dir_.path());
  EXPECT_EQ(bin.status, 0) << bin.err;
  EXPECT_NE(bin.out.find("\"path\":\"" + dir_.path() + "\xEF\xBF\xBD.DIC\""), std::string::npos)
      << bin.out;
  EXPECT_EQ(bin.out.find('\xff'), std::string::npos);
}

// Folders below `base` that make `base` + the result exactly `length` bytes
// once a file name of `name_length` bytes is added.
std::string FolderForPathLength(const std::string& base, std::size_t length,
                                std::size_t name_length) {
  std::string rel;
  std::size_t room = length - base.size() - name_length;  // bytes of folders, "/" included
  while (room > 0) {
    std::size_t n = room > 101 ? 100 : room - 1;
    if (room - (n + 1) == 1) n -= 1;  // never leave a single byte (a "/" alone)
    rel += std::string(n, 'd') + "/";
    room -= n + 1;
  }
  return rel;
}

TEST_F(TreeFaultsTest, PathsAtThe259ByteLimitAndOneByteOver) {
  // A file path of exactly 259 bytes is found; one of 260 is skipped, never cut.
  const std::string rel = FolderForPathLength(dir_.path(), 259, 12);
  const std::string at_limit = dir_.path() + rel + "12345678.DIC";
  const std::string over = dir_.path() + rel + "123456789.DIC";
  ASSERT_EQ(at_limit.size(), 259u);
  ASSERT_EQ(over.size(), 260u);
  dir_.Write(rel + "12345678.DIC", "#a at the limit\n");
  dir_.Write(rel + "123456789.DIC", "#a over\n");
  // A folder whose path with its separator is 259 bytes is listed, one of
  // 260 is not (neither could hold a file).
  const std::string rel2 = FolderForPathLength(dir_.path(), 259, 0);
  ASSERT_EQ((dir_.path() + rel2).size(), 259u);
  dir_.Write(rel2 + "x.DIC", "#a too deep\n");
  const std::string rel3 = rel2.substr(0, rel2.size() - 1) + "e/";
  dir_.Write(rel3 + "x.DIC", "#a deeper\n");

  HookedFileSystem fs;
  RunOptions o;
  o.term = "a";
  DicTable table;
  std::vector<std::string> calls = RunSearch(fs, dir_.path(), o, table);
  EXPECT_EQ(Paths(table), std::vector<std::string>{at_limit});
  EXPECT_EQ(calls, WholeRun(ReferenceCalls("#a at the limit\n", at_limit, 0, 1, 16, o)));
  auto listed = [&](const std::string& folder) {
    return std::count(fs.listed.begin(), fs.listed.end(), folder) > 0;
  };
  EXPECT_TRUE(listed(dir_.path() + rel2));
  EXPECT_FALSE(listed(dir_.path() + rel3));

  // DicDir itself: with its separator 259 bytes it holds no file (the
  // message); longer, the table is empty as well.
  const std::string dic_dir = dir_.path() + rel2;
  for (const std::string& d :
       {dic_dir, dic_dir.substr(0, dic_dir.size() - 1), dir_.path() + rel3}) {
    SCOPED_TRACE(d.size());
    EXPECT_EQ(RunSearch(fs, d, o, table), WholeRun({}, /*no_dictionary=*/true));
    EXPECT_EQ(table.DicCount(), 0);
  }
}

// Cases with a thread of their own (the ThreadSanitizer run takes them).
class ThreadedTreeFaultsTest : public TreeFaultsTest {};

TEST_F(ThreadedTreeFaultsTest, AnEmptyDicDirIsTheWholeFileSystemAndAStopEndsItsRebuild) {
  HookedFileSystem fs;
  std::atomic<int> lists{0};
  fs.before_list = [&](const std::string&) { lists.fetch_add(1); };
  std::atomic<std::int32_t> run_flag{0};
  DicTable table;
  std::vector<std::string> calls;
  std::atomic<bool> ended{false};
  std::thread worker([&] {
    RunOptions o;
    o.term = "a";
    calls = RunSearch(fs, "", o, table, &run_flag);
    ended.store(true);
  });
  // Let the rebuild get under way across "/", then press STOP.
  while (lists.load() < 200 && !ended.load())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  auto stop_at = std::chrono::steady_clock::now();
  run_flag.store(0);
  worker.join();
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - stop_at).count();
  std::printf("rebuild of / stopped after %d listings; ended %.3f s after the stop\n", lists.load(),
              seconds);
  ASSERT_FALSE(fs.listed.empty());
  EXPECT_EQ(fs.listed.front(), "/");
  EXPECT_EQ(calls, WholeRun({}));  // no "辞書が見つかりません", no file opened
  EXPECT_EQ(table.DicCount(), 0);
  EXPECT_EQ(fs.reads, 0);

  if (!testing::HaveZekSearch()) return;
  // zek-search over "/" with Ctrl-C during the rebuild: 130, no message.
  testing::BinaryOutcome bin =
      testing::RunZekSearch({"-d", "/", "-e", ".NO-SUCH", "a"}, dir_.path(), 300);
  std::printf("zek-search -d / interrupted after 0.3 s: status %d after %.3f s\n", bin.status,
              bin.seconds);
  EXPECT_EQ(bin.status, 130);
  EXPECT_EQ(bin.err.find(kNoDictionaryUtf8), std::string::npos) << bin.err;
  EXPECT_EQ(bin.out, "");
}

}  // namespace
}  // namespace zek
