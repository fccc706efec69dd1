// ReplaceFileAtomically: the new bytes whole or the old file untouched, the
// mode kept, the folder made, and no temporary file left behind whichever way
// it ends. (The settings file's own tests cover links and backups on top.)
#include "platform/posix/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/temp_dir.h"

namespace zek {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

// Hidden entries are included, so a temporary file left behind shows up as an extra name whatever
// it is called.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    names.insert(e.path().filename().string());
  }
  return names;
}

// The mask drops the file type bits that stat puts in the same word, so the result compares
// directly with a value such as 0600.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(AtomicFileTest, NewFileGetsItsFolderAndAPrivateMode) {
  TempDir dir;
  const std::string folder = dir.path() + "a/b";
  const std::string file = folder + "/f";
  ASSERT_TRUE(ReplaceFileAtomically(file, "new\n"));
  EXPECT_EQ(ReadFileBytes(file), "new\n");
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_EQ(ModeOf(folder), 0700u);
  EXPECT_EQ(ModeOf(dir.path() + "a"), 0700u);
  EXPECT_EQ(Names(folder), std::set<std::string>{"f"});
}

TEST(AtomicFileTest, ReplacementKeepsTheOldFilesMode) {
  TempDir dir;
  const std::string file = dir.Write("f", "old");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  // Empty contents are a valid replacement and must not be taken for "nothing to do". The mode
  // 0640 differs from the 0600 a new file gets, so keeping it can't pass by chance.
  ASSERT_TRUE(ReplaceFileAtomically(file, ""));
  EXPECT_EQ(ReadFileBytes(file), "");
  EXPECT_EQ(ModeOf(file), 0640u);
}

TEST(AtomicFileTest, InterruptedWritesAreResumed) {
  TempDir dir;
  const std::string file = dir.path() + "f";
  int calls = 0;
  // Every other call is interrupted, and the others write one byte.
  FileWriteFunction flaky = [&calls](int fd, const void* data, std::size_t) -> ssize_t {
    if (++calls % 2 == 1) {
      errno = EINTR;
      return -1;
    }
    return ::write(fd, data, 1);
  };
  ASSERT_TRUE(ReplaceFileAtomically(file, "abc", flaky));
  EXPECT_EQ(ReadFileBytes(file), "abc");
  // Calls 1, 3 and 5 are interrupted while 2, 4 and 6 write a, b and c. A seventh call would mean
  // that the writer went on after the last byte.
  EXPECT_EQ(calls, 6);
}

TEST(AtomicFileTest, FailuresLeaveTheOldFileAndNoTemporary) {
  struct Case {
    const char* name;
    bool write_fails_after_a_byte;
    bool full_at_once;
    bool abandoned_before_rename;
  } cases[] = {
      {"disk full at once", false, true, false},
      {"disk full part-way", true, false, false},
      {"abandoned before the rename", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir.Write("f", "old bytes");
    bool wrote_one = false;
    FileWriteFunction write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
      // In the part-way case the first call writes one byte and sets wrote_one, so the next call
      // reports a full disk with a partial temporary file already there.
      if (c.full_at_once || (c.write_fails_after_a_byte && wrote_one)) {
        errno = ENOSPC;
        return -1;
      }
      wrote_one = true;
      return ::write(fd, data, c.write_fails_after_a_byte ? 1 : size);
    };
    int before_rename_calls = 0;
    // The hook's result decides whether the rename goes ahead: false gives the replacement up
    // although all the bytes have been written.
    std::function<bool()> before_rename = [&] {
      ++before_rename_calls;
      // The new bytes are on disk beside the file, which is still the old one.
      EXPECT_EQ(ReadFileBytes(file), "old bytes");
      // The two names are f and the temporary file, which therefore lies in the same folder. A
      // rename can only replace a file in one step within a single file system.
      EXPECT_EQ(Names(dir.path()).size(), 2u);
      return !c.abandoned_before_rename;
    };
    EXPECT_FALSE(ReplaceFileAtomically(file, "new bytes", write, before_rename));
    EXPECT_EQ(ReadFileBytes(file), "old bytes");
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"f"});
    // The hook must not run after a failed write, so the two disk-full cases count no call and the
    // abandoned one counts exactly one.
    EXPECT_EQ(before_rename_calls, c.abandoned_before_rename ? 1 : 0);
  }
}

// A regular file stands where the parent folder is needed, so the folder can't be made. That file
// must survive unchanged.
TEST(AtomicFileTest, FolderThatCannotBeMadeFails) {
  TempDir dir;
  dir.Write("plain", "x");
  EXPECT_FALSE(ReplaceFileAtomically(dir.path() + "plain/f", "new"));
  EXPECT_EQ(ReadFileBytes(dir.path() + "plain"), "x");
}

// The root keeps its slash, since an empty folder name would be wrong there, and a bare name gives
// "." so that the result can still be opened as a folder.
TEST(AtomicFileTest, ParentFolderOfAPath) {
  struct Case {
    const char* path;
    const char* folder;
  } cases[] = {{"/a/b/c", "/a/b"}, {"/c", "/"}, {"c", "."}, {"a/c", "a"}};
  for (const Case& c : cases) EXPECT_EQ(ParentFolder(c.path), c.folder) << c.path;
}

}  // namespace
}  // namespace zek
