// ProgramDriver: the Win32 program's windows running in this process on a UI
// thread of their own, driven from the test's thread with messages as a
// user's input and the system would send them, and read back byte for byte.
//
// The UI thread runs the real main window ("ZEKDLG") as the program entry
// does, over a ProgramState whose file system a test may hold up
// (GateFileSystem), and answers RunOnUi calls between any two messages, also
// inside its dialogs, message boxes and menus.
//
// Test thread only, but for what the gate's users say.
#ifndef ZEK_TESTS_WIN32_PROGRAM_DRIVER_H_
#define ZEK_TESTS_WIN32_PROGRAM_DRIVER_H_

#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/win32/program.h"
#include "core/dictionary/file_system.h"
#include "tests/support/temp_dir.h"

namespace zek::win32 {
class MainWindow;
}  // namespace zek::win32

namespace zek::win32::testing {

// The platform's file system, with reads of files whose path contains
// `held_part` held until Release(); reads of other files go through at once.
class GateFileSystem final : public FileSystem {
 public:
  explicit GateFileSystem(FileSystem& real) : real_(real) {}
  void Hold(std::string held_part);
  void Release();
  // Waits until a read is being held; false after `timeout`.
  bool WaitUntilHeld(std::chrono::milliseconds timeout);

  PathStyle path_style() const override { return real_.path_style(); }
  bool ReadWholeFile(const char* path, std::unique_ptr<char[]>* data, std::int32_t* size) override;
  // Through ReadWholeFile, so that the gate holds every open.
  std::unique_ptr<ReadableFile> OpenFile(const char* path) override {
    return OpenWholeFile(*this, path);
  }
  bool ListFolder(const char* folder, std::vector<FolderEntry>* entries) override {
    return real_.ListFolder(folder, entries);
  }

 private:
  FileSystem& real_;
  std::mutex mu_;
  std::condition_variable changed_;
  std::string held_part_;
  bool holding_ = false;
};

// Holds reads of files whose path contains `part` for its lifetime;
// declared after the ProgramDriver, it lets a held worker go before the
// program's end waits for it, also when a test stops early.
class HeldReads {
 public:
  HeldReads(GateFileSystem& gate, std::string part) : gate_(gate) { gate_.Hold(std::move(part)); }
  ~HeldReads() { gate_.Release(); }
  HeldReads(const HeldReads&) = delete;
  HeldReads& operator=(const HeldReads&) = delete;

 private:
  GateFileSystem& gate_;
};

class ProgramDriver {
 public:
  // Starts the UI thread; `settings` are the record's values when the main
  // window opens. Returns once the window is open. The user's application
  // data folder (where the term history is kept) is `app_data`, or one of
  // the driver's own, empty, when that is empty. `start_term`: the term a
  // command line gives the program entry.
  explicit ProgramDriver(FileSystem& fs, const Settings& settings = Settings(),
                         const std::string& app_data = std::string(),
                         std::optional<std::wstring> start_term = std::nullopt);
  // Closes the main window if it is still open and waits for the UI thread.
  ~ProgramDriver();
  ProgramDriver(const ProgramDriver&) = delete;
  ProgramDriver& operator=(const ProgramDriver&) = delete;

  HWND main() const { return main_; }
  HWND item(int id) const { return GetDlgItem(main_, id); }
  ProgramState& state() { return *state_; }
  DWORD ui_thread_id() const { return ui_thread_id_; }

  // Runs `call` on the UI thread and waits for it.
  void RunOnUi(const std::function<void()>& call);
  // A copy of the settings record, read on the UI thread.
  Settings SettingsNow();

  // Command 104 as the Search button gives it (posted: it may open a
  // message box).
  void PressSearch();
  // Waits until no worker exists and the button reads "Search" again.
  bool WaitForSearchEnd(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Types `term` (code page 932) into the term box and starts a search,
  // then waits for its end.
  bool Search(const std::string& term);

  // SC_CLOSE, as the title bar's close button gives it; true once the UI
  // thread has left the main window.
  bool Close(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool closed() const { return window_done_.load(); }
  // Whether the UI thread's exit wait saw the worker end.
  bool worker_ended_at_exit() const { return worker_ended_at_exit_.load(); }

  // The rows of the result list as the list shows them (LVM_GETITEMTEXTA).
  int RowCount() const;
  std::string RowText(int row, int column) const;
  std::vector<std::string> Column(int column) const;
  void SelectRows(const std::vector<int>& rows) const;
  // Waits until every header click's sort is in the list (sorts run off
  // the UI thread); false after `timeout`.
  bool WaitForSorts(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // The rows selected, from the top, and the focused row or -1.
  std::vector<int> SelectedRows() const;
  int FocusedRow() const;

  // Viewer windows of this process, oldest first.
  std::vector<HWND> Viewers() const;

 private:
  void UiMain(FileSystem& fs, Settings settings, std::optional<std::wstring> start_term);

  zek::testing::TempDir own_app_data_;
  std::unique_ptr<ProgramState> state_;
  std::thread ui_;
  DWORD ui_thread_id_ = 0;
  HWND main_ = nullptr;
  HWND runner_ = nullptr;         // a message-only window of the UI thread for RunOnUi
  MainWindow* window_ = nullptr;  // the UI thread's, while the main window runs
  std::atomic<bool> window_done_{false};
  std::atomic<bool> worker_ended_at_exit_{false};
  std::mutex mu_;
  std::condition_variable ready_;
  bool started_ = false;
};

// Text of any window, as WM_GETTEXT gives it in code page 932.
std::string WindowText(HWND window);
// The class name of a window.
std::string ClassName(HWND window);
// The text of a status line's part `part` (UTF-16).
std::wstring StatusPart(HWND status, int part);
// A visible top-level window of `thread` whose class is `class_name` and,
// when `caption` is given, whose caption it is; waits up to `timeout`.
HWND WaitForWindow(DWORD thread, const char* class_name, const char* caption,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
// A visible dialog whose owner is `owner` (a common dialog a dialog opens);
// waits up to `timeout`, then null.
HWND WaitForOwnedDialog(HWND owner, std::chrono::milliseconds timeout = std::chrono::seconds(10));
// The texts of a message box's static controls, joined.
std::string MessageBoxText(HWND box);
// Waits until `done()` holds; false after `timeout`.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// UTF-8 test text as code page 932 bytes (the system's conversion).
std::string Sjis(const char* utf8);

// Dictionary files in a fresh temporary folder.
class DictionaryFolder {
 public:
  // Writes `utf8_text` as code page 932 with CR LF line breaks; the path.
  std::string Add(const char* name, const char* utf8_text);
  // The settings a search of this folder needs (DicDir, ".DIC").
  Settings SearchSettings() const;
  const std::string& path() const { return dir_.path(); }

 private:
  zek::testing::TempDir dir_;
};

}  // namespace zek::win32::testing

#endif  // ZEK_TESTS_WIN32_PROGRAM_DRIVER_H_
