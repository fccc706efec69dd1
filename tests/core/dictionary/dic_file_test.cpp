/*
 * Checks how a dictionary file is opened, read line by line and repositioned. Tests plant bytes in
 * a FakeFileSystem and open them with DicOpen; the position in the open file is the shared state
 * that DicReadLine advances, DicSeek moves and DicTell reports. The last test runs DicLineStream
 * in step with DicReadLine and takes the latter as the reference.
 */
#include "core/dictionary/dic_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dictionary/file_system.h"
#include "tests/support/fake_file_system.h"

namespace zek {
namespace {

using testing::FakeFileSystem;

// Every delivery of a file read with capacity 1024, with the DicTell before it.
struct Read {
  std::int32_t tell;
  std::string bytes;
  bool operator==(const Read&) const = default;
};

// DicTell runs before the read, so an entry pairs a delivery with the offset where it began. The
// text is copied only up to its first zero byte, so input with embedded zeros needs the raw buffer
// instead.
std::vector<Read> ReadAll(const std::string& bytes, std::int32_t capacity = 1024) {
  FakeFileSystem fs;
  fs.AddFile("/f.DIC", bytes);
  DicFilePtr file(DicOpen("/f.DIC", fs));
  std::vector<Read> out;
  std::vector<char> buffer(static_cast<std::size_t>(capacity));
  for (;;) {
    std::int32_t tell = DicTell(file.get());
    if (DicReadLine(buffer.data(), capacity, file.get()) == nullptr) break;
    out.push_back({tell, std::string(buffer.data())});
  }
  return out;
}

// The buffer gets one \n for \r, \n or \r\n, while the position counts the bytes consumed. In
// a\r\r\nb the first \r ends "a" at offset 2, the pair then gives an empty line, and "b" starts at
// 4.
TEST(DicReadLineTest, NormalisesLineBreaks) {
  struct Case {
    std::string bytes;
    std::vector<Read> reads;
  } cases[] = {
      {"", {}},
      {"a\r\nb", {{0, "a\n"}, {3, "b"}}},
      {"a\rb\n", {{0, "a\n"}, {2, "b\n"}}},
      {"a\r\r\nb", {{0, "a\n"}, {2, "\n"}, {4, "b"}}},
      {"a\r", {{0, "a\n"}}},
      {"#a\r\r\n ", {{0, "#a\n"}, {3, "\n"}, {5, " "}}},
      {"\n\n", {{0, "\n"}, {1, "\n"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAll(c.bytes), c.reads) << "bytes: " << c.bytes;
  }
}

// Capacity includes the terminator, so 1024 delivers at most 1023 bytes and leaves 1999 - 1023 =
// 976 for the next call. A piece without a final \n therefore need not be the last.
TEST(DicReadLineTest, CutsOverlongLinesIntoPieces) {
  std::string line(1999, 'x');
  auto reads = ReadAll(line + "\n");
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].bytes.size(), 1023u);
  EXPECT_EQ(reads[1].bytes, std::string(976, 'x') + "\n");
  EXPECT_EQ(reads[1].tell, 1023);

  // Exactly 1023 bytes: whole, then the line break alone.
  auto exact = ReadAll(std::string(1023, 'y') + "\r\nz");
  ASSERT_EQ(exact.size(), 3u);
  EXPECT_EQ(exact[1], (Read{1023, "\n"}));
  EXPECT_EQ(exact[2], (Read{1025, "z"}));
}

// Only the terminator fits, so null comes back although bytes remain. Null alone does not prove
// the end of the file.
TEST(DicReadLineTest, CapacityOneDeliversNothing) {
  FakeFileSystem fs;
  fs.AddFile("/f", "abc");
  DicFilePtr file(DicOpen("/f", fs));
  char buffer[1] = {'q'};
  EXPECT_EQ(DicReadLine(buffer, 1, file.get()), nullptr);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(DicTell(file.get()), 0);
}

TEST(DicReadLineTest, CopiesZeroBytesToTheLineBreak) {
  FakeFileSystem fs;
  fs.AddFile("/f", std::string("ab\0cd\nx", 7));
  DicFilePtr file(DicOpen("/f", fs));
  char buffer[1024];
  ASSERT_NE(DicReadLine(buffer, 1024, file.get()), nullptr);
  EXPECT_EQ(std::string(buffer, 6), std::string("ab\0cd\n", 6));
  EXPECT_EQ(DicTell(file.get()), 6);
}

// Origins 0, 1 and 2 count from the start, the current position and the end. The sum 3 +
// 0x7FFFFFFF exceeds 32 bits and must still land on 10 rather than wrap to a negative position.
TEST(DicSeekTest, ClampsIntoTheFile) {
  FakeFileSystem fs;
  fs.AddFile("/f", "0123456789");
  DicFilePtr file(DicOpen("/f", fs));
  struct Case {
    std::int32_t start, offset;
    int origin;
    std::int32_t expected;
  } cases[] = {
      {0, 4, 0, 4},  {0, 99, 0, 10}, {5, -9, 0, 0},          {5, -2, 1, 3}, {5, -9, 1, 0},
      {0, 0, 2, 10}, {0, -3, 2, 7},  {3, 0x7FFFFFFF, 1, 10}, {4, 1, 7, 4},  // an unknown origin
                                                                            // leaves the position
  };
  for (const Case& c : cases) {
    file->position = c.start;
    EXPECT_EQ(DicSeek(file.get(), c.offset, c.origin), 1);
    EXPECT_EQ(DicTell(file.get()), c.expected) << c.start << " " << c.offset << " " << c.origin;
  }
  char buffer[1024];
  DicSeek(file.get(), 50, 0);
  EXPECT_EQ(DicReadLine(buffer, 1024, file.get()), nullptr);
}

TEST(DicOpenTest, EmptyFileHoldsTheTerminator) {
  FakeFileSystem fs;
  fs.AddFile("/empty", "");
  DicFilePtr file(DicOpen("/empty", fs));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->size, 0);
  EXPECT_EQ(file->data[0], '\0');
  EXPECT_EQ(DicOpen("/missing", fs), nullptr);
  EXPECT_EQ(DicOpen("", fs), nullptr);
}

}  // namespace
}  // namespace zek

namespace zek {
namespace {

// DicLineStream delivers what DicReadLine delivers from the same position,
// wherever its window falls.
TEST(DicLineStreamTest, DeliversAsDicReadLineFromAnyPosition) {
  std::string bytes;
  // Runs of 0 to 1499 letters include some too long for one read. The run for i = 0 is empty, so
  // the file opens with \r and then the \n of i = 1, and start 1 falls between the halves of that
  // pair.
  for (int i = 0; i < 3000; ++i) {
    bytes += (i % 5 == 0) ? "\r" : (i % 7 == 0) ? "\r\n" : "\n";
    bytes += std::string(static_cast<std::size_t>(i % 1500), static_cast<char>('a' + i % 26));
  }
  testing::FakeFileSystem fs;
  fs.AddFile("/f", bytes);
  std::unique_ptr<ReadableFile> file = fs.OpenFile("/f");
  ASSERT_NE(file, nullptr);
  DicFilePtr whole(DicOpen("/f", fs));
  for (std::int64_t start :
       {0L, 1L, 4095L, 65535L, 65536L, 1000000L, static_cast<long>(bytes.size()) - 1,
        static_cast<long>(bytes.size()), static_cast<long>(bytes.size()) + 5}) {
    DicLineStream lines(*file, start);
    DicSeek(whole.get(), static_cast<std::int32_t>(start), 0);
    for (int n = 0;; ++n) {
      char a[1024], b[1024];
      const std::int32_t capacity = n % 3 == 0 ? 1024 : 1 + n % 1024;
      char* got = lines.ReadLine(a, capacity);
      char* want = DicReadLine(b, capacity, whole.get());
      ASSERT_EQ(got == nullptr, want == nullptr) << start << " line " << n;
      // Compared before the null check, so both readers must also agree on where a call that
      // delivers nothing leaves them.
      ASSERT_EQ(lines.position(), DicTell(whole.get())) << start << " line " << n;
      if (want == nullptr) break;
      ASSERT_STREQ(a, b) << start << " line " << n;
    }
  }
}

}  // namespace
}  // namespace zek
