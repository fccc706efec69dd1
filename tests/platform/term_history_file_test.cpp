// The term history file on Linux: "history" beside the settings file, read
// and written whole, the settings file itself never touched.
#include "platform/term_history_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "frontend/term_history.h"
#include "platform/posix/settings_file.h"
#include "tests/support/temp_dir.h"

namespace zek {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

// XDG_CONFIG_HOME points at "cfg" inside the temporary folder for the length of a test. SetUp
// doesn't create "cfg", so a test may put something else in its place.
class TermHistoryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    if (old != nullptr) saved_ = old;
    ::setenv("XDG_CONFIG_HOME", (dir_.path() + "cfg").c_str(), 1);
  }
  void TearDown() override {
    // No saved value means the variable was unset, which is not the same as set but empty.
    if (saved_) {
      ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
  }
  std::string folder() const { return dir_.path() + "cfg/Qo./ZEK"; }
  std::string file() const { return folder() + "/history"; }

  TempDir dir_;

 private:
  std::optional<std::string> saved_;
};

TEST_F(TermHistoryFileTest, RoundTripBesideTheSettingsFile) {
  EXPECT_EQ(ReadTermHistoryFile(), "");  // none yet
  // Ties folder() to the path the settings store really uses; the paths spelled out in the other
  // tests rest on it.
  ASSERT_EQ(SettingsFileStore::DefaultPath(), folder() + "/settings.reg");

  TermHistory history;
  history.Add("\x8e\xab\x8f\x91");  // 辞書, code page 932
  history.Add("abc");
  const std::string bytes = FormatTermHistory(history);
  ASSERT_TRUE(WriteTermHistoryFile(bytes));
  EXPECT_EQ(ReadFileBytes(file()), bytes);
  EXPECT_EQ(ReadTermHistoryFile(), bytes);
  EXPECT_EQ(TermHistory(ParseTermHistory(ReadTermHistoryFile())).terms(), history.terms());
  // Only the history: no settings file is made along with it.
  std::set<std::string> names;
  // Anything else the write left behind, such as a temporary file, would show up here too.
  for (const auto& e : std::filesystem::directory_iterator(folder())) {
    names.insert(e.path().filename().string());
  }
  EXPECT_EQ(names, std::set<std::string>{"history"});

  // Shorter than what is there, so bytes left over from the first write would be noticed.
  ASSERT_TRUE(WriteTermHistoryFile("x\n"));
  EXPECT_EQ(ReadTermHistoryFile(), "x\n");
}

TEST_F(TermHistoryFileTest, SettingsFileIsLeftAsItWas) {
  const std::string settings = dir_.Write("cfg/Qo./ZEK/settings.reg", "REGEDIT4\n\nmine\n");
  ASSERT_TRUE(WriteTermHistoryFile("abc\n"));
  EXPECT_EQ(ReadFileBytes(settings), "REGEDIT4\n\nmine\n");
}

TEST_F(TermHistoryFileTest, WhatIsNoHistoryReadsAsNone) {
  // Far larger than a full history could be.
  dir_.Write("cfg/Qo./ZEK/history", std::string(1 << 20, 'a'));
  EXPECT_EQ(ReadTermHistoryFile(), "");
  // The file has to go first, since create_directories can't make a folder where a regular file
  // stands.
  std::filesystem::remove(file());
  std::filesystem::create_directories(file());  // a folder where the file would be
  EXPECT_EQ(ReadTermHistoryFile(), "");
  EXPECT_FALSE(WriteTermHistoryFile("abc\n"));
}

// Renaming a new file over the link would turn the link into a plain file and leave the target at
// "old\n"; the last two checks catch that.
TEST_F(TermHistoryFileTest, SymbolicLinkIsKeptAndItsTargetReplaced) {
  const std::string target = dir_.Write("elsewhere/h", "old\n");
  std::filesystem::create_directories(folder());
  ASSERT_EQ(::symlink(target.c_str(), file().c_str()), 0);
  EXPECT_EQ(ReadTermHistoryFile(), "old\n");
  ASSERT_TRUE(WriteTermHistoryFile("new\n"));
  EXPECT_TRUE(std::filesystem::is_symlink(file()));
  EXPECT_EQ(ReadFileBytes(target), "new\n");
}

TEST_F(TermHistoryFileTest, FolderThatCannotBeMadeFails) {
  // With a regular file named "cfg", no folder can be made below it.
  dir_.Write("cfg", "a file where the folder would be");
  EXPECT_FALSE(WriteTermHistoryFile("abc\n"));
  EXPECT_EQ(ReadTermHistoryFile(), "");
}

}  // namespace
}  // namespace zek
