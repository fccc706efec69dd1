// The term history's file in the user's application data folder: read back
// as written, replaced whole, its folder made when needed, nothing left
// beside it. Each test points APPDATA at a folder of its own, so the user's
// history is never touched.
#include "platform/term_history_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zek {
namespace {

class TermHistoryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char old[MAX_PATH] = "";
    had_app_data_ = ::GetEnvironmentVariableA("APPDATA", old, MAX_PATH) != 0;
    old_app_data_ = old;
    PointAppDataAt(dir_.path());
  }
  void TearDown() override {
    ::SetEnvironmentVariableA("APPDATA", had_app_data_ ? old_app_data_.c_str() : nullptr);
  }

  static void PointAppDataAt(const std::string& folder) {
    ::SetEnvironmentVariableA("APPDATA", folder.c_str());
  }
  std::string FilePath() const { return dir_.path() + "ZEK\\history.txt"; }

  // The names in the program's folder.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA((dir_.path() + "ZEK\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      std::string name = data.cFileName;
      if (name != "." && name != "..") names.push_back(name);
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
    return names;
  }

  zek::testing::TempDir dir_;
  bool had_app_data_ = false;
  std::string old_app_data_;
};

TEST_F(TermHistoryFileTest, NoFileReadsAsEmpty) {
  EXPECT_EQ(ReadTermHistoryFile(), "");
  EXPECT_TRUE(FolderNames().empty());
}

TEST_F(TermHistoryFileTest, WritesMakeTheFolderAndReplaceTheFileWhole) {
  // Code page 932 as typed (ア, a trail byte 0x5C), then a shorter history.
  const std::string first = "\x83\x41\n\x95\x5C\nlonger term\n";
  ASSERT_TRUE(WriteTermHistoryFile(first));
  EXPECT_EQ(zek::testing::ReadFileBytes(FilePath()), first);
  EXPECT_EQ(ReadTermHistoryFile(), first);

  ASSERT_TRUE(WriteTermHistoryFile("b\n"));
  EXPECT_EQ(ReadTermHistoryFile(), "b\n");
  ASSERT_TRUE(WriteTermHistoryFile(""));
  EXPECT_EQ(ReadTermHistoryFile(), "");
  // No file of a write is left beside the history.
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"history.txt"});
}

TEST_F(TermHistoryFileTest, AFolderThatCannotBeMadeFailsAndLeavesNothing) {
  PointAppDataAt(dir_.path() + "missing\\deeper");
  EXPECT_FALSE(WriteTermHistoryFile("a\n"));
  EXPECT_EQ(ReadTermHistoryFile(), "");
  EXPECT_EQ(::GetFileAttributesA((dir_.path() + "missing").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(TermHistoryFileTest, AFailedReplaceKeepsTheOldFile) {
  ASSERT_TRUE(WriteTermHistoryFile("old\n"));
  // Held open without sharing delete, as another program might hold it.
  HANDLE held = ::CreateFileA(FilePath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const bool replaced = WriteTermHistoryFile("new\n");
  ::CloseHandle(held);
  if (replaced) GTEST_SKIP() << "this system replaces a file held open";
  EXPECT_EQ(ReadTermHistoryFile(), "old\n");
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"history.txt"});
}

}  // namespace
}  // namespace zek
