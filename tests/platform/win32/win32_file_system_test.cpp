/*
 * Puts the Windows file system layer through real files, folders, devices and a pipe, working in a
 * temporary folder wherever a test needs the disk. DicOpen and RebuildDicTable are handed the
 * Win32FileSystem object, so the core's use of it is tested along with its own methods. Stepping
 * through characters and classifying find data are checked from values in memory alone. The tests
 * share no state and can run in any order, but a system with another ANSI code page fails the
 * first one without stopping the rest.
 */
#include "platform/win32/win32_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/dictionary/dic_file.h"
#include "core/dictionary/dic_table.h"
#include "core/text/sjis.h"
#include "tests/support/temp_dir.h"

namespace zek {
namespace {

using testing::TempDir;

// Copies the paths into strings in table order, so that a comparison with an expected list checks
// the order as well as the names.
std::vector<std::string> Rows(const DicTable& table) {
  std::vector<std::string> out;
  for (const DicTableEntry& row : table.rows) out.emplace_back(row.path);
  return out;
}

// Files and folders made through the ANSI functions, so their names are
// code page 932 as the program's are.
void WriteAnsi(const std::string& path, const std::string& bytes) {
  // Share mode 0 keeps others from opening the file until the handle is closed, so the close below
  // must come before the code under test reads it.
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  // An ASSERT returns from this helper only. The calling test records the failure and runs on.
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  ASSERT_TRUE(::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  ::CloseHandle(h);
}

// CreateDirectoryA makes the last folder of the path only and fails if it exists, so parents must
// be made first.
void MakeFolderAnsi(const std::string& path) {
  ASSERT_TRUE(::CreateDirectoryA(path.c_str(), nullptr)) << path;
}

TEST(Win32FileSystem, ThisIsAJapaneseSystem) {
  // Everything below relies on the ANSI code page being 932.
  EXPECT_EQ(::GetACP(), 932u);
}

TEST(Win32FileSystem, ReadsFilesWholeAndRefusesWhatIsNoDiskFile) {
  TempDir dir;
  Win32FileSystem fs;
  // The length is given because the text holds a NUL: without it the string would end after the 4
  // bytes "#a\r\n".
  std::string bytes("#a\r\n\0\xFF", 6);
  std::string path = dir.Write("x.DIC", bytes);
  DicFilePtr file(DicOpen(path.c_str(), fs));
  ASSERT_TRUE(file);
  ASSERT_EQ(file->size, 6);
  EXPECT_EQ(std::string(file->data, 6), bytes);
  // One byte past the contents there must be a terminator that the size does not count.
  EXPECT_EQ(file->data[6], '\0');
  EXPECT_EQ(DicOpen((dir.path() + "missing.DIC").c_str(), fs), nullptr);
  EXPECT_EQ(DicOpen(dir.path().c_str(), fs), nullptr);  // a folder
  EXPECT_EQ(DicOpen("NUL", fs), nullptr);               // a device
  EXPECT_EQ(DicOpen("", fs), nullptr);
}

TEST(Win32FileSystem, EmptyFileIsReadAsNothing) {
  TempDir dir;
  Win32FileSystem fs;
  std::unique_ptr<char[]> data;
  // Starts at -1 so that the 0 expected below can only come from the call.
  std::int32_t size = -1;
  ASSERT_TRUE(fs.ReadWholeFile(dir.Write("e.DIC", "").c_str(), &data, &size));
  EXPECT_EQ(size, 0);
  // Even an empty file must yield a buffer, with room for the terminator.
  EXPECT_EQ(data[0], '\0');
}

TEST(Win32FileSystem, RefusesFilesOf2GiBAndMoreWithoutReadingThem) {
  TempDir dir;
  Win32FileSystem fs;
  // The first size is one more than a signed 32-bit integer can hold. The second is 4 GiB + 10,
  // which cut to 32 bits would pass for a file of 10 bytes.
  for (LONGLONG size : {0x80000000LL, 0x10000000ALL}) {
    std::string path = dir.path() + "sparse" + std::to_string(size) + ".DIC";
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end;
    end.QuadPart = size;
    // Moving the pointer and setting the end there gives the file its length without writing its
    // contents.
    ASSERT_TRUE(::SetFilePointerEx(h, end, nullptr, FILE_BEGIN));
    ASSERT_TRUE(::SetEndOfFile(h));
    ::CloseHandle(h);
    EXPECT_EQ(DicOpen(path.c_str(), fs), nullptr) << size;
    // Refused as whole files are, not taken by the low 32 bits of the size.
    EXPECT_EQ(fs.OpenFile(path.c_str()), nullptr) << size;
  }
  // The listing still reports the low 32 bits.
  DicTable table;
  (void)RebuildDicTable(table, dir.path(), ".DIC", fs);
  ASSERT_EQ(table.DicCount(), 2);
  // The names carry the sizes in decimal, so sparse2147483648.DIC sorts before
  // sparse4294967306.DIC and the rows come in the order of the loop.
  EXPECT_EQ(table.rows[0].size, 0x80000000u);
  EXPECT_EQ(table.rows[1].size, 10u);
}

// Bytes a file's offset gives, repeating over a prime so that a read at the
// wrong offset shows.
std::string PatternBytes(std::size_t n) {
  std::string bytes(n, '\0');
  // 7 shares no factor with 251, so 251 neighbouring offsets give 251 different bytes. A read 4096
  // bytes off changes each value by 4096 * 7 mod 251 = 58. Only a shift by a multiple of 251 would
  // go unseen.
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  return bytes;
}

std::string ReadPiece(ReadableFile& file, std::int64_t offset, std::size_t n) {
  // Filled with 0x55 so that bytes ReadAt leaves alone are not mistaken for zeros it wrote.
  std::string piece(n, '\x55');
  file.ReadAt(offset, piece.data(), n);
  return piece;
}

TEST(Win32FileSystem, OpenFileReadsAtAnyOffsetFromSeveralThreads) {
  TempDir dir;
  Win32FileSystem fs;
  // The odd 17 bytes make the length no multiple of a block, so the last block is a partial one.
  const std::string bytes = PatternBytes((3u << 20) + 17);
  const std::string path = dir.Write("p.DIC", bytes);
  std::unique_ptr<ReadableFile> file = fs.OpenFile(path.c_str());
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->size(), static_cast<std::int64_t>(bytes.size()));
  const std::int64_t end = file->size();
  // Empty reads at both ends, a read across the 4096 boundary, unaligned starts, the last byte and
  // the whole file.
  const struct {
    std::int64_t offset;
    std::size_t n;
  } pieces[] = {{0, 0},       {0, 1},   {0, 4096},        {1, 65536}, {4095, 3}, {1 << 20, 1 << 20},
                {end - 1, 1}, {end, 0}, {0, bytes.size()}};
  for (const auto& p : pieces) {
    EXPECT_EQ(ReadPiece(*file, p.offset, p.n),
              bytes.substr(static_cast<std::size_t>(p.offset), p.n))
        << p.offset << " " << p.n;
  }
  // No shared file position: threads reading interleaved pieces each get
  // their own bytes.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const std::size_t n = 1000 + static_cast<std::size_t>(t) * 333;
        // The remainder keeps at + n inside the file. With these numbers the furthest start is 199
        // * 15331 + 3 * 7919 = 3074626, already below the smallest bound of 3143746, so it matters
        // only if the counts or the file size change.
        const std::size_t at =
            (static_cast<std::size_t>(i) * 15331 + t * 7919) % (bytes.size() - n);
        if (ReadPiece(*file, static_cast<std::int64_t>(at), n) != bytes.substr(at, n)) ++wrong;
      }
    });
  }
  // The threads use the file, the bytes and the counter by reference, so they must end before the
  // count is read and those go out of scope.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(Win32FileSystem, OpenFileRefusesWhatReadWholeFileRefuses) {
  TempDir dir;
  Win32FileSystem fs;
  EXPECT_EQ(fs.OpenFile((dir.path() + "missing.DIC").c_str()), nullptr);
  EXPECT_EQ(fs.OpenFile(dir.path().c_str()), nullptr);  // a folder
  EXPECT_EQ(fs.OpenFile("NUL"), nullptr);               // a device
  EXPECT_EQ(fs.OpenFile("CON"), nullptr);
  EXPECT_EQ(fs.OpenFile(""), nullptr);
  EXPECT_EQ(fs.OpenFile(nullptr), nullptr);
  // A pipe, with a server waiting on it: opened, but no disk file.
  const char* pipe_name = "\\\\.\\pipe\\zek-open-file-test";
  // Outbound from the server means that a client may open it for reading, so the refusal has to
  // come from looking at what was opened.
  HANDLE pipe = ::CreateNamedPipeA(pipe_name, PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096,
                                   0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  EXPECT_EQ(fs.OpenFile(pipe_name), nullptr);
  ::CloseHandle(pipe);
  // Nothing to read is no reason to refuse: an empty disk file opens with size 0.
  std::unique_ptr<ReadableFile> empty = fs.OpenFile(dir.Write("e.DIC", "").c_str());
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->size(), 0);
}

TEST(Win32FileSystem, OpenFileReadsWhatAShrunkFileNoLongerHasAsZeros) {
  TempDir dir;
  Win32FileSystem fs;
  const std::string bytes = PatternBytes(100000);
  const std::string path = dir.Write("s.DIC", bytes);
  std::unique_ptr<ReadableFile> file = fs.OpenFile(path.c_str());
  ASSERT_NE(file, nullptr);
  // Another program cuts the file to 1000 bytes while it is open.
  HANDLE writer = ::CreateFileA(path.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Succeeds only if OpenFile shares the file for writing.
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  LARGE_INTEGER cut;
  cut.QuadPart = 1000;
  ASSERT_TRUE(::SetFilePointerEx(writer, cut, nullptr, FILE_BEGIN));
  // Windows will not shorten a file that has a mapped view, so this also fails if OpenFile comes
  // to keep one.
  ASSERT_TRUE(::SetEndOfFile(writer));
  ::CloseHandle(writer);
  EXPECT_EQ(file->size(), 100000);  // taken when it was opened
  EXPECT_EQ(ReadPiece(*file, 0, 100000), bytes.substr(0, 1000) + std::string(99000, '\0'));
  // Straddles the cut: offsets 900 to 999 still hold the pattern, 1000 to 1099 must be zeros.
  EXPECT_EQ(ReadPiece(*file, 900, 200), bytes.substr(900, 100) + std::string(100, '\0'));
  EXPECT_EQ(ReadPiece(*file, 50000, 10), std::string(10, '\0'));
}

TEST(Win32FileSystem, ListsNamesKindsAndSizesWithoutDots) {
  TempDir dir;
  Win32FileSystem fs;
  dir.Write("a.DIC", "12345");
  dir.MakeFolder("sub");
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(fs.ListFolder(dir.path().c_str(), &entries));
  ASSERT_EQ(entries.size(), 2u);
  // The order of a folder listing is up to the file system, so it is sorted before entries are
  // checked by index.
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& x, const FolderEntry& y) { return x.name < y.name; });
  EXPECT_EQ(entries[0].name, "a.DIC");
  EXPECT_EQ(entries[0].kind, EntryKind::kFile);
  EXPECT_EQ(entries[0].size_low, 5u);
  EXPECT_EQ(entries[1].name, "sub");
  EXPECT_EQ(entries[1].kind, EntryKind::kFolder);
  EXPECT_FALSE(fs.ListFolder((dir.path() + "none\\").c_str(), &entries));
}

TEST(Win32FileSystem, TreeInByteOrderWithCodePage932Names) {
  TempDir dir;
  Win32FileSystem fs;
  const std::string root = dir.path();
  // 表 ends in the byte 5C; ソ (83 5C) too.
  const std::string hyou = "\x95\x5C";
  const std::string so = "\x83\x5C";
  MakeFolderAnsi(root + hyou);
  WriteAnsi(root + hyou + "\\" + so + ".DIC", "#x\n");
  // Byte order puts C before b; names that differ only in case would be one
  // file here.
  WriteAnsi(root + "b.dic", "#b\n");
  WriteAnsi(root + "C.DIC", "#C\n");
  WriteAnsi(root + "\xB1.DIC", "#k\n");  // half-width ｱ
  MakeFolderAnsi(root + "a");
  WriteAnsi(root + "a\\1.DIC", "#1\n");

  DicTable table;
  ASSERT_EQ(RebuildDicTable(table, root, ".DIC", fs), RebuildResult::kDone);
  // Bytes compare as unsigned: C (43), a (61), b (62), 95, B1. A file in a subfolder stands where
  // its whole path sorts, and b.dic shows that the extension matches in either case.
  EXPECT_EQ(Rows(table),
            (std::vector<std::string>{root + "C.DIC", root + "a\\1.DIC", root + "b.dic",
                                      root + hyou + "\\" + so + ".DIC", root + "\xB1.DIC"}));

  // A folder that ends in 表 is no folder with a separator.
  DicTable inner;
  // The last byte of this path is 5C, but as the second half of a character. A test of that byte
  // alone would take it for a backslash and leave out the separator the expected path has.
  ASSERT_EQ(RebuildDicTable(inner, root + hyou, ".DIC", fs), RebuildResult::kDone);
  EXPECT_EQ(Rows(inner), (std::vector<std::string>{root + hyou + "\\" + so + ".DIC"}));
  DicFilePtr file(DicOpen(inner.rows[0].path, fs));
  ASSERT_TRUE(file);
  EXPECT_EQ(std::string(file->data, static_cast<std::size_t>(file->size)), "#x\n");
}

// The core's own character stepping is the one CharNextA does in code page
// 932, for every lead byte and every byte after it.
TEST(Win32FileSystem, CoreCharNextIsCharNextA) {
  // Starts at 1 because a first byte of 0 would be an empty string. A second byte of 0 covers a
  // lead byte cut off by the end of the text.
  for (int first = 1; first <= 0xFF; ++first) {
    for (int second = 0; second <= 0xFF; ++second) {
      const char text[] = {static_cast<char>(first), static_cast<char>(second), 'z', '\0'};
      // ASSERT stops at the first difference, where EXPECT could report up to 255 * 256 = 65280 of
      // them.
      ASSERT_EQ(CharNext(text) - text, ::CharNextA(text) - text)
          << std::hex << first << " " << second;
    }
  }
}

// One find result and the kind expected of it. The name becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores.
struct ClassifyCase {
  const char* name;
  DWORD attributes;
  DWORD reparse_tag;
  const char* file_name;
  EntryKind kind;
};

constexpr DWORD kCloudTag = 0x9000001A;  // IO_REPARSE_TAG_CLOUD

// Folder links and junctions are skipped, as one pointing at its own parent would make a walk of
// the tree go round in circles. Other reparse points stay what their directory attribute says. A
// "?" cannot occur in a Windows file name, so in an ANSI listing it marks a character the code
// page lacks, and such a name would not open the file.
const ClassifyCase kClassifyCases[] = {
    {"PlainFile", FILE_ATTRIBUTE_ARCHIVE, 0, "a.DIC", EntryKind::kFile},
    {"PlainFolder", FILE_ATTRIBUTE_DIRECTORY, 0, "sub", EntryKind::kFolder},
    {"HiddenSystemFolder", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
     0, "sys", EntryKind::kFolder},
    {"FolderSymlink", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT,
     IO_REPARSE_TAG_SYMLINK, "link", EntryKind::kSkip},
    {"Junction", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT,
     IO_REPARSE_TAG_MOUNT_POINT, "junction", EntryKind::kSkip},
    {"CloudPlaceholderFolder", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, kCloudTag,
     "cloud", EntryKind::kFolder},
    {"FileSymlinkIsAFile", FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_SYMLINK, "l.DIC",
     EntryKind::kFile},
    {"CloudPlaceholderFile", FILE_ATTRIBUTE_REPARSE_POINT, kCloudTag, "c.DIC", EntryKind::kFile},
    // The tag means something only with the reparse-point attribute.
    {"TagWithoutAttribute", FILE_ATTRIBUTE_DIRECTORY, IO_REPARSE_TAG_SYMLINK, "d",
     EntryKind::kFolder},
    {"NameTheCodePageCannotSpell", FILE_ATTRIBUTE_ARCHIVE, 0, "?.DIC", EntryKind::kSkip},
};

class Win32Classify : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(Win32Classify, TakesTheEntryAsItIs) {
  // Built by hand, so links and cloud placeholders need not exist on the machine. The fields not
  // set below are zero.
  WIN32_FIND_DATAA data{};
  data.dwFileAttributes = GetParam().attributes;
  // Windows passes the reparse tag of a find result in dwReserved0.
  data.dwReserved0 = GetParam().reparse_tag;
  std::strcpy(data.cFileName, GetParam().file_name);
  EXPECT_EQ(ClassifyFindData(data), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Cases, Win32Classify, ::testing::ValuesIn(kClassifyCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace zek
