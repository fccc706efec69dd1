// Fault tests of the settings file on a real folder: files of 10 MB, a file
// and a folder the user may not read or write (root drops its privileges in a
// child process for these), and exit saves that fail through the store's
// write seam. The damaged-file cases of the store itself (empty, cut, garbage,
// a folder in the file's place, over 16 MiB, disk full) are in
// tests/platform/settings_file_test.cpp.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "core/settings/settings.h"
#include "platform/posix/settings_file.h"
#include "tests/support/temp_dir.h"

namespace zek {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

const std::string kHead = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Qo.\\ZEK]\n";
const std::string kValues =
    "\"Txt\"=dword:00000001\n\"Lnk\"=dword:00000001\n\"Fzy\"=dword:00000000\n"
    "\"MxL\"=dword:00000007\n\"DicDir\"=\"/srv/DIC/\"\n\"DicExt\"=\".TXT\"\n"
    "\"FntFace\"=\"Mono\"\n\"FntSize\"=dword:0000000e\n";

Settings Values() {
  Settings s;
  s.Txt = 1;
  s.Lnk = 1;
  s.Fzy = 0;
  s.MxL = 7;
  std::strcpy(s.DicDir, "/srv/DIC/");
  std::strcpy(s.DicExt, ".TXT");
  std::strcpy(s.FntFace, "Mono");
  s.FntSize = 14;
  return s;
}

bool Same(const Settings& a, const Settings& b) {
  return a.Txt == b.Txt && a.Lnk == b.Lnk && a.Fzy == b.Fzy && a.MxL == b.MxL &&
         a.FntSize == b.FntSize && std::strcmp(a.DicDir, b.DicDir) == 0 &&
         std::strcmp(a.DicExt, b.DicExt) == 0 && std::strcmp(a.FntFace, b.FntFace) == 0;
}

// A hex value line of `n` bytes, wrapped as an export wraps it.
std::string HexLine(const std::string& name, std::size_t n) {
  std::string line = "\"" + name + "\"=hex:";
  for (std::size_t i = 0; i < n; ++i) {
    line += "ab";
    if (i + 1 < n) line += (i % 24 == 23) ? ",\\\n  " : ",";
  }
  return line + "\n";
}

class SettingsFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Others may pass through the test's folders (see the privilege cases).
    ::chmod(dir_.path().c_str(), 0755);
    folder_ = dir_.MakeFolder("cfg/Qo./ZEK");
    ::chmod((dir_.path() + "cfg").c_str(), 0755);
    ::chmod((dir_.path() + "cfg/Qo.").c_str(), 0755);
    ::chmod(folder_.c_str(), 0755);
    path_ = folder_ + "/settings.reg";
  }

  int Load(Settings* s) {
    SettingsFileStore store(path_);
    return SettingsLoad(*s, store, "/default/DIC/");
  }
  int Save(const Settings& s, SettingsFileStore::WriteFunction write = nullptr) {
    SettingsFileStore store(path_);
    if (write) store.set_write_function(std::move(write));
    return SettingsSave(s, store);
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder_)) {
      names.insert(e.path().filename().string());
    }
    return names;
  }

  // Runs `body` in a child process as the user "nobody" and returns its exit
  // status; false when privileges cannot be dropped here.
  bool AsNobody(const std::function<int()>& body, int* status) {
    if (::geteuid() != 0) return false;
    pid_t pid = ::fork();
    if (pid == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::geteuid() == 0) ::_exit(100);
      ::_exit(body());
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    if (!WIFEXITED(wstatus) || WEXITSTATUS(wstatus) == 100) return false;
    *status = WEXITSTATUS(wstatus);
    return true;
  }

  TempDir dir_;
  std::string folder_;
  std::string path_;
};

TEST_F(SettingsFaultsTest, TenMegabyteFiles) {
  const std::size_t kTen = 10u * 1024 * 1024;
  struct Case {
    const char* what;
    std::string bytes;
    int load;
    bool values_read;
  } cases[] = {
      {"a 10 MB value of another name", kHead + HexLine("Big", kTen / 3) + kValues, 0, true},
      {"10 MB of comments", kHead + std::string(kTen, ';') + "\n" + kValues, 0, true},
      {"a 10 MB DicDir", kHead + kValues + HexLine("DicDir", kTen / 3), -1, false},
      {"10 MB without a line break", std::string(kTen, 'x'), -1, false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    dir_.Write("cfg/Qo./ZEK/settings.reg", c.bytes);
    Settings s;
    EXPECT_EQ(Load(&s), c.load);
    EXPECT_EQ(Same(s, Values()), c.values_read);
    Settings saved = Values();
    saved.FntSize = 9;
    ASSERT_EQ(Save(saved), 0);
    Settings back;
    EXPECT_EQ(Load(&back), 0);
    EXPECT_TRUE(Same(back, saved));
    // What is not ours stays: the big value, or the comment lines.
    const std::string after = ReadFileBytes(path_);
    if (i == 0) {
      EXPECT_NE(after.find(HexLine("Big", kTen / 3)), std::string::npos);
    } else if (i == 1) {
      EXPECT_NE(after.find(std::string(kTen, ';')), std::string::npos);
    }
    EXPECT_EQ(Names(), std::set<std::string>{"settings.reg"});
  }
}

// Finding: the load copied a hex value's text once for every continuation
// line, so a 10 MB value took minutes (quadratic time) and the program hung
// at start. It must load, and keep the value, like any other.
TEST_F(SettingsFaultsTest, RegressionHexValueWithManyContinuationLinesHungTheLoad) {
  const std::string big = HexLine("Other", 10u * 1024 * 1024 / 3);
  dir_.Write("cfg/Qo./ZEK/settings.reg", kHead + big + kValues);
  SettingsFileStore store(path_);
  ASSERT_EQ(store.Open(), StoreOpen::kOpenedExisting);
  std::optional<std::string> value = store.QueryValue("Other");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(*value, std::string(10u * 1024 * 1024 / 3, '\xab'));
  EXPECT_TRUE(store.Close());
  Settings s;
  EXPECT_EQ(Load(&s), 0);
  EXPECT_TRUE(Same(s, Values()));
}

// Finding (settings_file fuzzer, twice): a file whose last line ended in CRs
// without a LF, such as "REGEDIT4\r" or "REGEDIT4\r\r", was saved with the
// CRs followed by a LF, which made its first line CR LF, so the next save of
// the same values rewrote every line end. Saves of unchanged values must
// leave the file as it is.
TEST_F(SettingsFaultsTest, RegressionCarriageReturnsEndingTheFileMadeTheNextSaveChangeIt) {
  for (const std::string& bytes :
       {std::string("REGEDIT4\r"), std::string("\xEF\xBB\xBFREGEDIT4\r\r"),
        kHead + "\"Other\"=dword:00000001\r",
        std::string("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Qo.\\ZEK]\r")}) {
    SCOPED_TRACE(bytes);
    dir_.Write("cfg/Qo./ZEK/settings.reg", bytes);
    ASSERT_EQ(Save(Values()), 0);
    const std::string first = ReadFileBytes(path_);
    EXPECT_EQ(first.find("\r\r"), std::string::npos);
    ASSERT_EQ(Save(Values()), 0);
    EXPECT_EQ(ReadFileBytes(path_), first);
    Settings s;
    EXPECT_EQ(Load(&s), 0);
    EXPECT_TRUE(Same(s, Values()));
  }
}

// Finding (settings_file fuzzer): a later duplicate of one of our values
// that stood after another value's continuation that never came ("hex:\")
// was dropped by the save, so the next line was joined to that value and
// changed it: a stray "3" turned an unreadable value into the byte 03.
// Values that are not ours must read the same after a save.
TEST_F(SettingsFaultsTest, RegressionDroppingADuplicateJoinedABrokenContinuationToTheNextLine) {
  const std::string bytes =
      "[hkey_current_user\\software\\qo.\\zek]\n\"DicDir\"=\n\"\"=hex:\\\n\"DicDir\"=\n3";
  for (const std::string& name : {std::string(""), std::string("Other")}) {
    std::string file = bytes;
    if (!name.empty()) file.replace(file.find("\"\"=hex"), 2, "\"" + name + "\"");
    SCOPED_TRACE(file);
    dir_.Write("cfg/Qo./ZEK/settings.reg", file);
    auto query = [&] {
      SettingsFileStore store(path_, SettingsFileStore::Mode::kReadOnly);
      EXPECT_EQ(store.Open(), StoreOpen::kOpenedExisting);
      std::optional<std::string> value = store.QueryValue(name);
      EXPECT_TRUE(store.Close());
      return value;
    };
    const std::optional<std::string> before = query();
    EXPECT_FALSE(before.has_value());  // its continuation never came
    ASSERT_EQ(Save(Values()), 0);
    EXPECT_EQ(query(), before);
    Settings s;
    EXPECT_EQ(Load(&s), 0);
    EXPECT_TRUE(Same(s, Values()));
  }
}

TEST_F(SettingsFaultsTest, AFileTheUserMayNotReadLoadsAsFailedValuesAndIsKeptOnSave) {
  dir_.Write("cfg/Qo./ZEK/settings.reg", kHead + kValues);
  ::chmod(path_.c_str(), 0600);  // root's, not nobody's
  int status = 0;
  bool ran = AsNobody(
      [&] {
        Settings s;
        SettingsFileStore store(path_);
        int load = SettingsLoad(s, store, "/default/DIC/");
        // The load fails every value and keeps the initial record; the save
        // cannot write into root's folder either.
        int save = SettingsSave(Values(), store);
        return (load == -1 ? 0 : 1) | (Same(s, Settings{}) ? 0 : 2) | (save == -1 ? 0 : 4);
      },
      &status);
  if (!ran) GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFileBytes(path_), kHead + kValues);
  EXPECT_EQ(Names(), std::set<std::string>{"settings.reg"});
}

TEST_F(SettingsFaultsTest, TheExitSaveIntoAReadOnlyFolderLeavesThePreviousFile) {
  const std::string previous = kHead + "; mine\n" + kValues;
  dir_.Write("cfg/Qo./ZEK/settings.reg", previous);
  ::chmod(path_.c_str(), 0644);
  int status = 0;
  bool ran = AsNobody(
      [&] {
        Settings s;
        SettingsFileStore store(path_);
        int load = SettingsLoad(s, store, "/default/DIC/");
        s.FntSize = 30;
        int save = SettingsSave(s, store);
        return (load == 0 ? 0 : 1) | (Same(s, Values()) ? 2 : 0) | (save == -1 ? 0 : 4);
      },
      &status);
  if (!ran) GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFileBytes(path_), previous);
  EXPECT_EQ(Names(), std::set<std::string>{"settings.reg"});
}

TEST_F(SettingsFaultsTest, FailedExitSavesThroughTheWriteSeamLeaveThePreviousFile) {
  const std::string previous = kHead + "; mine\n" + kValues;
  struct Case {
    const char* what;
    int error;
    std::size_t good_bytes;  // written before the failure
  } cases[] = {
      {"read-only file system at once", EROFS, 0},
      {"disk full part-way", ENOSPC, 100},
      {"quota exceeded part-way", EDQUOT, 10},
      {"I/O error at the last byte", EIO, (kHead + "; mine\n" + kValues).size() - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("cfg/Qo./ZEK/settings.reg", previous);
    std::size_t written = 0;
    Settings changed = Values();
    changed.MxL = 99;
    int save = Save(changed, [&](int fd, const void* data, std::size_t size) -> ssize_t {
      if (written >= c.good_bytes) {
        errno = c.error;
        return -1;
      }
      std::size_t n = std::min(size, c.good_bytes - written);
      ssize_t got = ::write(fd, data, n);
      if (got > 0) written += static_cast<std::size_t>(got);
      return got;
    });
    EXPECT_EQ(save, -1);
    EXPECT_EQ(ReadFileBytes(path_), previous);
    EXPECT_EQ(Names(), std::set<std::string>{"settings.reg"});  // no temporary left
    Settings s;
    EXPECT_EQ(Load(&s), 0);
    EXPECT_TRUE(Same(s, Values()));
  }
}

}  // namespace
}  // namespace zek
