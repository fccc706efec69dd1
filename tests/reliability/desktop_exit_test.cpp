// The desktop program's exit save through the real binary: zek is started on
// a virtual display (tests/qt/with-display.sh), its main window is closed as
// a window manager closes it (WM_DELETE_WINDOW), and the process must end with
// exit code 0 whether the save succeeds or fails, leaving the previous
// settings file intact when it fails. The failing cases run zek as the user
// "nobody" in a folder owned by root, since root may write anywhere.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

// After every other header: Xlib's macros clash with the standard library's
// and GoogleTest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace zek {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

constexpr char kBinary[] = ZEK_BINARY;
constexpr char kCaption[] = "ツヌギ単語検索ユーティリティ";
constexpr uid_t kNobody = 65534;

const std::string kSettings =
    "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Qo.\\ZEK]\n; kept by hand\n"
    "\"Txt\"=dword:00000001\n\"Lnk\"=dword:00000000\n\"Fzy\"=dword:00000001\n"
    "\"MxL\"=dword:00000000\n\"DicDir\"=\"/nonexistent/DIC/\"\n\"DicExt\"=\".DIC\"\n"
    "\"FntFace\"=\"\"\n\"FntSize\"=dword:0000000c\n\"Yom\"=dword:00000000\n"
    "\"Dfl\"=dword:00000000\n\"Clp\"=dword:00000000\n\"Prv\"=dword:00000000\n";

// The top-level window whose _NET_WM_NAME is `name`, or 0.
Window FindWindow(Display* d, Window w, const std::string& name) {
  Atom net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, net_wm_name, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr) {
    std::string got(reinterpret_cast<char*>(data), count);
    XFree(data);
    if (got == name) return w;
  }
  Window root, parent;
  Window* children = nullptr;
  unsigned int n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n) != 0) {
    for (unsigned int i = 0; i < n && found == 0; ++i) found = FindWindow(d, children[i], name);
    if (children != nullptr) XFree(children);
  }
  return found;
}

void SendDeleteWindow(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
}

class DesktopExitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) GTEST_SKIP() << "no X display (run through tests/qt/with-display.sh)";
    ::chmod(dir_.path().c_str(), 0755);
    home_ = dir_.MakeFolder("home");
    ::chown(home_.c_str(), kNobody, kNobody);
    runtime_ = dir_.MakeFolder("runtime");
    ::chmod(runtime_.c_str(), 0700);
    config_ = dir_.MakeFolder("config");
    folder_ = dir_.MakeFolder("config/Qo./ZEK");
    for (const std::string& f : {config_, config_ + "/Qo.", folder_}) ::chmod(f.c_str(), 0755);
    path_ = folder_ + "/settings.reg";
  }
  void TearDown() override {
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  // Starts zek (as `uid`), closes its main window once it is shown, and
  // returns the exit status (128 + signal; -1 when it never showed a window
  // or did not end).
  int RunAndClose(uid_t uid) {
    if (uid != 0) ::chown(runtime_.c_str(), uid, uid);
    pid_t pid = ::fork();
    if (pid == 0) {
      if (uid != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)) {
        ::_exit(120);
      }
      std::vector<std::string> env_strings = {"DISPLAY=" + std::string(std::getenv("DISPLAY")),
                                              "HOME=" + home_,
                                              "XDG_CONFIG_HOME=" + config_,
                                              "XDG_RUNTIME_DIR=" + runtime_,
                                              "QT_QPA_PLATFORM=xcb",
                                              "LANG=C.UTF-8"};
      // A sanitizer build's options (leak suppressions among them) go along.
      for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name))
          env_strings.push_back(std::string(name) + "=" + value);
      }
      std::vector<char*> env;
      for (std::string& s : env_strings) env.push_back(s.data());
      env.push_back(nullptr);
      char* argv[] = {const_cast<char*>(kBinary), nullptr};
      ::execve(kBinary, argv, env.data());
      ::_exit(127);
    }
    Window window = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (window == 0 && std::chrono::steady_clock::now() < deadline) {
      int wstatus;
      if (::waitpid(pid, &wstatus, WNOHANG) == pid) {
        ADD_FAILURE() << "zek ended before showing its window, status " << wstatus;
        return -1;
      }
      window = FindWindow(display_, DefaultRootWindow(display_), kCaption);
      if (window == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (window == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      ADD_FAILURE() << "zek showed no main window";
      return -1;
    }
    SendDeleteWindow(display_, window);
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      int wstatus;
      if (::waitpid(pid, &wstatus, WNOHANG) == pid) {
        return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ADD_FAILURE() << "zek did not end after its window was closed";
    return -1;
  }

  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder_)) {
      names.insert(e.path().filename().string());
    }
    return names;
  }

  TempDir dir_;
  Display* display_ = nullptr;
  std::string home_, runtime_, config_, folder_, path_;
};

TEST_F(DesktopExitTest, TheExitSaveWritesTheSettingsAndExitsZero) {
  // FntSize is missing: the load fails it and keeps 12, the save writes it.
  const std::string font_size = "\"FntSize\"=dword:0000000c\n";
  std::string without = kSettings;
  without.erase(without.find(font_size), font_size.size());
  dir_.Write("config/Qo./ZEK/settings.reg", without + "\"Other\"=dword:00000002\n");
  ::chmod(path_.c_str(), 0644);
  EXPECT_EQ(RunAndClose(0), 0);
  // Every value saved (the missing one at the end of the key), the
  // hand-made lines kept.
  EXPECT_EQ(ReadFileBytes(path_), without + "\"Other\"=dword:00000002\n" + font_size);
  EXPECT_EQ(Names(), std::set<std::string>{"settings.reg"});
}

TEST_F(DesktopExitTest, AnExitSaveIntoAReadOnlyFolderFailsQuietlyAndExitsZero) {
  dir_.Write("config/Qo./ZEK/settings.reg", kSettings);
  ::chmod(path_.c_str(), 0644);  // readable by nobody, in root's folder
  EXPECT_EQ(RunAndClose(kNobody), 0);
  EXPECT_EQ(ReadFileBytes(path_), kSettings);
  EXPECT_EQ(Names(), std::set<std::string>{"settings.reg"});
}

TEST_F(DesktopExitTest, AnUnreadableSettingsFileIsLeftAloneAndTheProgramExitsZero) {
  dir_.Write("config/Qo./ZEK/settings.reg", kSettings);
  ::chmod(path_.c_str(), 0600);  // root's only
  EXPECT_EQ(RunAndClose(kNobody), 0);
  EXPECT_EQ(ReadFileBytes(path_), kSettings);
  EXPECT_EQ(Names(), std::set<std::string>{"settings.reg"});
}

}  // namespace
}  // namespace zek
