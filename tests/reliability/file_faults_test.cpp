// Fault tests on real files: files that vanish, shrink or change between
// discovery and scan or under a listed result; things that are not regular
// files; sparse giants; binary garbage; a 50 MB line. Every run goes through
// the real PosixFileSystem and SearchRun, and is compared call for call with
// what the rules give.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/dictionary/dic_file.h"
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

std::string Entries(const std::string& prefix, int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    bytes += "#" + prefix + std::to_string(i) + " (r)\r\n        body " + std::to_string(i) +
             "\r\n        \x81\x9a" + "link" + std::to_string(i) + "\r\n\r\n";
  }
  return bytes;
}

TEST(FileFaultsTest, FilesThatVanishOrShrinkBetweenDiscoveryAndScan) {
  TempDir dir;
  const std::string a = Entries("a", 3), b = Entries("ab", 3), c = Entries("ac", 200),
                    d = Entries("ad", 2);
  dir.Write("1.DIC", a);
  dir.Write("2.DIC", b);
  dir.Write("3.DIC", c);
  dir.Write("4.DIC", d);
  const std::string c_left = c.substr(0, 1000);
  HookedFileSystem fs;
  fs.before_read = [&](const std::string& path) {
    if (path != dir.path() + "1.DIC") return;
    // The table is built; now the second file goes and the third shrinks.
    std::filesystem::remove(dir.path() + "2.DIC");
    std::filesystem::resize_file(dir.path() + "3.DIC", c_left.size());
  };
  for (bool txt : {false, true}) {
    for (bool lnk : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "txt " << txt << " lnk " << lnk);
      dir.Write("2.DIC", b);
      dir.Write("3.DIC", c);
      RunOptions o;
      o.term = "a";
      o.txt = txt;
      o.lnk = lnk;
      DicTable table;
      std::vector<std::string> calls = RunSearch(fs, dir.path(), o, table);
      // The vanished file is skipped without a word; the shrunk one is read
      // as it now is, its progress still measured against the listed size.
      std::vector<std::string> scans;
      Append(scans, ReferenceCalls(a, dir.path() + "1.DIC", 0, 4, a.size(), o));
      Append(scans, ReferenceCalls(c_left, dir.path() + "3.DIC", 2, 4, c.size(), o));
      Append(scans, ReferenceCalls(d, dir.path() + "4.DIC", 3, 4, d.size(), o));
      EXPECT_EQ(calls, WholeRun(scans));
    }
  }
}

TEST(ThreadedFileFaultsTest, AFileThatShrinksWhileItIsReadNeverFaults) {
  TempDir dir;
  const std::string path = dir.Write("x.DIC", Entries("x", 20000));
  const auto full = std::filesystem::file_size(path);
  std::atomic<bool> done{false};
  std::thread shrinker([&] {
    // Truncate and grow the file again and again while it is being read.
    for (std::uintmax_t n = 0; !done.load(); n = (n + 7919) % full) {
      std::filesystem::resize_file(path, n);
      std::filesystem::resize_file(path, full);
    }
  });
  PosixFileSystem fs;
  int opened = 0;
  for (int i = 0; i < 300; ++i) {
    DicFilePtr file(DicOpen(path.c_str(), fs));
    if (!file) continue;
    ++opened;
    ASSERT_LE(static_cast<std::uintmax_t>(file->size), full);
    ASSERT_EQ(file->data[file->size], '\0');
    char line[kLineCapacity];
    while (DicReadLine(line, sizeof line, file.get()) != nullptr) {
    }
    ASSERT_EQ(DicTell(file.get()), file->size);
  }
  done.store(true);
  shrinker.join();
  EXPECT_GT(opened, 0);
}

TEST(FileFaultsTest, AResultWhoseFileWasCutOrRemovedOpensAsAnEmptyEntry) {
  TempDir dir;
  const std::string bytes = Entries("w", 50);
  const std::string path = dir.Write("x.DIC", bytes);
  PosixFileSystem fs;
  RunOptions o;
  o.term = "w4";
  DicTable table;
  std::vector<std::string> calls = RunSearch(fs, dir.path(), o, table);
  // The listed results, as the result list holds them.
  std::vector<EntryLocator> listed;
  for (std::size_t at = bytes.find("#w4"); at != std::string::npos;
       at = bytes.find("#w4", at + 1)) {
    listed.push_back(MakeEntryLocator(0, static_cast<std::uint32_t>(at)));
  }
  ASSERT_EQ(listed.size(), 11u);  // w4, w40..w49
  std::size_t results = 0;
  for (const std::string& c : calls) results += c.rfind("result ", 0) == 0;
  ASSERT_EQ(results, listed.size());
  ViewerEntry before = OpenViewerEntry(table, listed.back(), fs);
  EXPECT_EQ(before.text.substr(0, 12), "#w49 (r)\r\n  ");
  EXPECT_EQ(before.links.size(), 1u);

  // Cut the file in front of the last entries: their offsets now lie past
  // its end, and the seek clamps to the end.
  const std::uint32_t cut = LocatorOffset(listed[5]) + 3;
  std::filesystem::resize_file(path, cut);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    ViewerEntry entry = OpenViewerEntry(table, listed[i], fs);
    if (LocatorOffset(listed[i]) >= cut) {
      EXPECT_EQ(entry.text, "") << i;
      EXPECT_EQ(entry.row_count, 1u);
      EXPECT_TRUE(entry.links.empty());
    } else if (i == 5) {
      EXPECT_EQ(entry.text, "#w4\r\n");  // what is left of its headword line
    } else {
      EXPECT_EQ(entry.text.substr(0, 3), "#w4") << i;
    }
  }
  // An offset beyond 2 GiB (a locator from a far bigger file) clamps too.
  EXPECT_EQ(OpenViewerEntry(table, MakeEntryLocator(0, 0xFFFFFFF0u), fs).text, "");

  std::filesystem::remove(path);
  EXPECT_EQ(OpenViewerEntry(table, listed[0], fs).text, "");
  // A different file in its place is read from the offset as it is.
  dir.Write("x.DIC", "\n\n\n\n\n#other\r\n body\r\n");
  EXPECT_EQ(OpenViewerEntry(table, MakeEntryLocator(0, 5), fs).text, "#other\r\n body\r\n");
  EXPECT_EQ(OpenViewerEntry(table, MakeEntryLocator(0, 7), fs).text, "ther\r\n body\r\n");
}

TEST(FileFaultsTest, FifosDevicesAndSocketsNamedDicAreSkippedWithoutBlocking) {
  TempDir dir;
  dir.Write("a.DIC", "#a1\n");
  dir.Write("z.DIC", "#a2\n");
  ASSERT_EQ(::mkfifo((dir.path() + "fifo.DIC").c_str(), 0644), 0);
  // Devices need CAP_MKNOD (the CI runs as root); /dev/zero would never end.
  bool devices = ::mknod((dir.path() + "null.DIC").c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0 &&
                 ::mknod((dir.path() + "zero.DIC").c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0;
  if (!devices) std::printf("note: mknod refused (%s); devices left out\n", std::strerror(errno));
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sock_path = dir.path() + "sock.DIC";
  ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, sock_path.c_str(), sock_path.size() + 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Another process holding the FIFO's write end open changes nothing.
  int writer_ready[2];
  ASSERT_EQ(::pipe(writer_ready), 0);
  pid_t writer = ::fork();
  if (writer == 0) {
    // Read-write, so that the open does not wait for a reader.
    int fd = ::open((dir.path() + "fifo.DIC").c_str(), O_RDWR);
    char c = 1;
    (void)!::write(writer_ready[1], &c, 1);
    ::pause();
    ::_exit(fd >= 0 ? 0 : 1);
  }

  PosixFileSystem fs;
  RunOptions o;
  o.term = "a";
  DicTable table;
  std::vector<std::string> calls = RunSearch(fs, dir.path(), o, table);
  const int rows = table.DicCount();
  EXPECT_EQ(rows, devices ? 6 : 4);  // a, fifo, [null,] sock, z, [zero]
  std::vector<std::string> scans;
  Append(scans, ReferenceCalls("#a1\n", dir.path() + "a.DIC", 0, rows, 4, o));
  Append(scans, ReferenceCalls("#a2\n", dir.path() + "z.DIC", devices ? 4 : 3, rows, 4, o));
  EXPECT_EQ(calls, WholeRun(scans));

  // The same through the binary, whose reader must not block on the FIFO
  // now that a writer has it open.
  char c;
  ASSERT_EQ(::read(writer_ready[0], &c, 1), 1);
  if (testing::HaveZekSearch()) {
    testing::BinaryOutcome bin = testing::RunZekSearch({"-d", dir.path(), "a"}, dir.path(), -1, 60);
    EXPECT_EQ(bin.status, 0) << bin.err;
    EXPECT_EQ(bin.out, dir.path() + "a.DIC\t0\ta1\n" + dir.path() + "z.DIC\t0\ta2\n");
  }
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  ::close(sock);
  ::close(writer_ready[0]);
  ::close(writer_ready[1]);
}

TEST(FileFaultsTest, SparseFilesOf2GiBAndOver4GiBAreRefusedWithoutBeingRead) {
  TempDir dir;
  ASSERT_TRUE(testing::MakeSparseFile(dir.path() + "big2g.DIC", off_t{1} << 31));
  ASSERT_TRUE(testing::MakeSparseFile(dir.path() + "big4g.DIC", (off_t{1} << 32) + 10));
  dir.Write("small.DIC", "#small\n");
  PosixFileSystem fs;
  RunOptions o;
  o.term = "s";
  o.txt = o.lnk = o.fzy = true;
  DicTable table;
  const long long read_before = testing::BytesReadByThisProcess();
  std::vector<std::string> calls = RunSearch(fs, dir.path(), o, table);
  const long long read_after = testing::BytesReadByThisProcess();
  ASSERT_EQ(table.DicCount(), 3);
  EXPECT_EQ(table.rows[0].size, 0x80000000u);
  EXPECT_EQ(table.rows[1].size, 10u);  // the low 32 bits, as listed
  EXPECT_EQ(calls, WholeRun(ReferenceCalls("#small\n", dir.path() + "small.DIC", 2, 3, 7, o)));
  if (read_before >= 0) {
    EXPECT_LT(read_after - read_before, 1 << 20);
  }

  if (!testing::HaveZekSearch()) return;
  testing::BinaryOutcome bin = testing::RunZekSearch({"-d", dir.path(), "s"}, dir.path());
  EXPECT_EQ(bin.status, 0) << bin.err;
  EXPECT_EQ(bin.out, dir.path() + "small.DIC\t0\tsmall\n");
}

// Random bytes, and random bytes made mostly of what the format reacts to.
std::string Garbage(std::mt19937& rng, std::size_t n, bool biased) {
  static const char kFormat[] = {'#', ' ', '\r', '\n', '\0', '\x81', '\x9a', '(', 'a', '\xde'};
  std::string s(n, '\0');
  for (char& c : s) {
    c = biased && rng() % 2 ? kFormat[rng() % sizeof kFormat] : static_cast<char>(rng());
  }
  return s;
}

TEST(FileFaultsTest, BinaryGarbageIsScannedExactlyAsTheRulesSay) {
  TempDir dir;
  std::mt19937 rng(4242);
  std::vector<std::string> files;
  for (int i = 0; i < 6; ++i) {
    files.push_back(Garbage(rng, 200000 + rng() % 100000, i % 2 == 1));
    dir.Write("g" + std::to_string(i) + ".DIC", files.back());
  }
  PosixFileSystem fs;
  for (int mode = 0; mode < 8; ++mode) {
    for (const char* term : {"a", "#", "\x81\x9a", "a (", "A"}) {
      RunOptions o;
      o.term = term;
      o.txt = mode & 1;
      o.lnk = mode & 2;
      o.fzy = mode & 4;
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " term " << term);
      DicTable table;
      std::vector<std::string> calls = RunSearch(fs, dir.path(), o, table);
      std::vector<std::string> scans;
      for (std::size_t i = 0; i < files.size(); ++i) {
        Append(scans, ReferenceCalls(files[i], dir.path() + "g" + std::to_string(i) + ".DIC",
                                     static_cast<std::uint32_t>(i), 6,
                                     static_cast<std::uint32_t>(files[i].size()), o));
      }
      ASSERT_EQ(calls, WholeRun(scans));
    }
  }
}

TEST(FileFaultsTest, A50MegabyteSingleLineIsReadInPieces) {
  TempDir dir;
  constexpr std::size_t kLine = 50'000'000;
  // A headword line of 50 MB: its first piece is the headword, the other
  // pieces begin with "a" and are other lines.
  const std::string letters = "#" + std::string(kLine, 'a');
  dir.Write("a/x.DIC", letters);
  // A line of 50 MB of "#": every 1023-byte piece is a headword line.
  const std::string hashes = std::string(kLine, '#') + "\n";
  dir.Write("h/x.DIC", hashes);
  PosixFileSystem fs;
  // Headwords only (the jumps to the term's bytes), folded, and every line.
  for (int mode : {0, 4, 7}) {
    RunOptions o;
    o.txt = mode & 1;
    o.lnk = mode & 2;
    o.fzy = mode & 4;
    SCOPED_TRACE(mode);
    o.term = "aaa";
    DicTable table;
    EXPECT_EQ(RunSearch(fs, dir.path() + "a", o, table),
              WholeRun(ReferenceCalls(letters, dir.path() + "a/x.DIC", 0, 1,
                                      static_cast<std::uint32_t>(letters.size()), o)));
    o.term = "##";
    std::vector<std::string> calls = RunSearch(fs, dir.path() + "h", o, table);
    EXPECT_EQ(calls, WholeRun(ReferenceCalls(hashes, dir.path() + "h/x.DIC", 0, 1,
                                             static_cast<std::uint32_t>(hashes.size()), o)));
    std::size_t results = 0;
    for (const std::string& c : calls) results += c.rfind("result ", 0) == 0;
    EXPECT_EQ(results, (kLine + 1022) / 1023);
  }
}

}  // namespace
}  // namespace zek
