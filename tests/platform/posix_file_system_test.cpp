/*
 * Runs the POSIX file system against real files, pipes, devices and links made in a temporary
 * folder. Single files go through DicOpen, which wants the whole content, or through OpenFile,
 * which reads pieces on demand; folders go through RebuildDicTable, whose rows then show what the
 * walk found. Both ways of opening answer a refused path with a null pointer.
 */
#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/dictionary/dic_file.h"
#include "core/dictionary/dic_table.h"
#include "tests/support/temp_dir.h"

namespace zek {
namespace {

using testing::TempDir;

// Copies the paths in table order, so comparing the result checks the sorting as well as the
// contents.
std::vector<std::string> Rows(const DicTable& table) {
  std::vector<std::string> out;
  for (const DicTableEntry& row : table.rows) out.emplace_back(row.path);
  return out;
}

TEST(PosixFileSystemTest, ReadsRegularFilesWhole) {
  TempDir dir;
  PosixFileSystem fs;
  // The length is given because the text holds a zero byte, which would otherwise end it after
  // four bytes.
  std::string bytes("#a\r\n\0\xFF", 6);
  std::string path = dir.Write("x.DIC", bytes);
  DicFilePtr file(DicOpen(path.c_str(), fs));
  ASSERT_TRUE(file);
  ASSERT_EQ(file->size, 6);
  EXPECT_EQ(std::string(file->data, 6), bytes);
  // One zero byte must follow the data, beyond what size counts.
  EXPECT_EQ(file->data[6], '\0');
  EXPECT_EQ(DicOpen((dir.path() + "missing.DIC").c_str(), fs), nullptr);
  EXPECT_EQ(DicOpen(dir.path().c_str(), fs), nullptr);  // a folder
}

TEST(PosixFileSystemTest, RefusesWhatIsNotARegularFileWithoutBlocking) {
  TempDir dir;
  PosixFileSystem fs;
  std::string fifo = dir.path() + "pipe.DIC";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // No writer exists: a blocking open would hang here for ever.
  EXPECT_EQ(DicOpen(fifo.c_str(), fs), nullptr);
  EXPECT_EQ(DicOpen("/dev/null", fs), nullptr);
}

TEST(PosixFileSystemTest, RefusesFilesOf2GiBAndMoreWithoutReadingThem) {
  TempDir dir;
  PosixFileSystem fs;
  // The first size is one more than a signed 32-bit number can hold. The second is 4294967296 +
  // 10, so its low 32 bits alone would pass for a ten-byte file.
  for (off_t size : {static_cast<off_t>(0x80000000LL), static_cast<off_t>(0x10000000AULL)}) {
    std::string path = dir.path() + "sparse" + std::to_string(size) + ".DIC";
    int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // Extending an empty file this way sets its size without writing any data.
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
    EXPECT_EQ(DicOpen(path.c_str(), fs), nullptr) << size;
    // Refused as whole files are, not taken by the low 32 bits of the size.
    EXPECT_EQ(fs.OpenFile(path.c_str()), nullptr) << size;
  }
  // Just under the limit would be read; the listing still reports the low 32 bits.
  DicTable table;
  (void)RebuildDicTable(table, dir.path(), ".DIC", fs);
  ASSERT_EQ(table.DicCount(), 2);
  EXPECT_EQ(table.rows[0].size, 0x80000000u);
  EXPECT_EQ(table.rows[1].size, 10u);
}

TEST(PosixFileSystemTest, OpenFileReadsWhatAShrunkFileNoLongerHasAsZeros) {
  TempDir dir;
  PosixFileSystem fs;
  std::string bytes(100000, '\0');
  // The values repeat only every 251 bytes, so a read from a slightly wrong offset cannot match.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  const std::string path = dir.Write("s.DIC", bytes);
  std::unique_ptr<ReadableFile> file = fs.OpenFile(path.c_str());
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(::truncate(path.c_str(), 1000), 0);
  EXPECT_EQ(file->size(), 100000);  // taken when it was opened
  // The filler is not zero, so the zeros expected below must have been written by ReadAt.
  std::string piece(200, '\x55');
  // Bytes 900 to 999 still exist; the other 100 of the 200 asked for lie past the new end.
  file->ReadAt(900, piece.data(), piece.size());
  EXPECT_EQ(piece, bytes.substr(900, 100) + std::string(100, '\0'));
  // This read begins past the end. The buffer still starts with non-zero file bytes from the read
  // before, so zeros here are newly written too.
  file->ReadAt(4000, piece.data(), 10);
  EXPECT_EQ(piece.substr(0, 10), std::string(10, '\0'));
  EXPECT_EQ(fs.OpenFile("/dev/null"), nullptr);
}

TEST(PosixFileSystemTest, LinksToFoldersAreNotFollowedBelowTheTop) {
  TempDir dir;
  PosixFileSystem fs;
  dir.Write("top/a.DIC", "#a\n");
  dir.Write("top/sub/b.DIC", "#b\n");
  dir.Write("elsewhere/c.DIC", "#c\n");
  // Both links lead back to top, one by an absolute and one by a relative path. Following either
  // would list a.DIC again under a longer path.
  ASSERT_EQ(::symlink((dir.path() + "top").c_str(), (dir.path() + "top/sub/loop").c_str()), 0);
  ASSERT_EQ(::symlink("..", (dir.path() + "top/sub/parent").c_str()), 0);
  ASSERT_EQ(
      ::symlink((dir.path() + "elsewhere/c.DIC").c_str(), (dir.path() + "top/link.DIC").c_str()),
      0);
  ASSERT_EQ(::symlink((dir.path() + "nothing").c_str(), (dir.path() + "top/dangling.DIC").c_str()),
            0);
  ASSERT_EQ(::symlink((dir.path() + "top").c_str(), (dir.path() + "toplink").c_str()), 0);
  DicTable table;
  // The dictionary folder itself may be a link.
  (void)RebuildDicTable(table, dir.path() + "toplink", ".DIC", fs);
  const std::string top = dir.path() + "toplink/";
  // Links to files are listed even when their target does not exist, and paths keep the name
  // toplink rather than the folder it leads to.
  EXPECT_EQ(Rows(table), (std::vector<std::string>{top + "a.DIC", top + "dangling.DIC",
                                                   top + "link.DIC", top + "sub/b.DIC"}));
  // Row 2 is link.DIC: its size is that of the three-byte target, not of the link itself.
  EXPECT_EQ(table.rows[2].size, 3u);
}

TEST(PosixFileSystemTest, NamesThatAreNotUtf8AreKeptAsBytes) {
  TempDir dir;
  PosixFileSystem fs;
  std::string name = "\x8E\xAB\x8F\x91.DIC";  // 辞書 in code page 932
  dir.Write(name, "#x\n");
  DicTable table;
  (void)RebuildDicTable(table, dir.path(), ".dic", fs);
  // The extension was asked for in lower case, so this also shows that its match ignores case.
  ASSERT_EQ(Rows(table), (std::vector<std::string>{dir.path() + name}));
  // The listed path must open the file as it stands, which fails if any byte of the name was
  // converted on the way.
  DicFilePtr file(DicOpen(table.rows[0].path, fs));
  EXPECT_TRUE(file);
}

}  // namespace
}  // namespace zek
