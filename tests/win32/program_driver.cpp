/*
 * Runs the real main window on a second thread and lets the test's thread drive and read it. The
 * constructor starts UiMain, waits for its handshake, then looks for the dialog. From then on
 * input goes in as window messages, and what belongs to the UI thread is read through RunOnUi,
 * which posts a request to a hidden runner window and blocks until it is answered. Waits for
 * windows, searches, sorts and closing all poll through WaitUntil. GateFileSystem stands apart: it
 * parks a reading thread on a condition variable until the test releases it.
 */
#include "tests/win32/program_driver.h"

#include <commctrl.h>

#include <mutex>

#include "app/win32/main_window.h"
#include "app/win32/resource_ids.h"
#include "app/win32/texts.h"
#include "app/win32/viewer_window.h"
#include "core/search/messages.h"
#include "core/text/sjis.h"
#include "platform/cp932.h"

namespace zek::win32::testing {
namespace {

constexpr UINT kRunMessage = WM_APP + 100;
constexpr char kRunnerClass[] = "ZekTestRunner";

// Lives on the stack of RunOnUi's caller and travels as a raw pointer in lparam, so the caller may
// not return before `done` is set.
struct RunRequest {
  std::function<void()> call;
  std::mutex mu;
  std::condition_variable done_cv;
  bool done = false;
};

LRESULT CALLBACK RunnerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunMessage) {
    auto* request = reinterpret_cast<RunRequest*>(lparam);
    request->call();
    // Notifying under the lock matters: the waiter cannot see `done`, return and destroy done_cv
    // until this handler lets go of the mutex.
    std::lock_guard<std::mutex> lock(request->mu);
    request->done = true;
    request->done_cv.notify_all();
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

void RegisterClassesOnce() {
  static std::once_flag once;
  // A process may build several drivers, and registering a class name a second time fails.
  std::call_once(once, [] {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    RegisterViewerClass(instance);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &RunnerProc;
    wc.hInstance = instance;
    wc.lpszClassName = kRunnerClass;
    RegisterClassExA(&wc);
  });
}

struct FindRequest {
  const char* class_name;
  const char* caption;
  HWND found = nullptr;
};

BOOL CALLBACK FindStep(HWND window, LPARAM lparam) {
  auto* request = reinterpret_cast<FindRequest*>(lparam);
  // TRUE continues the enumeration, FALSE ends it at the first match. A null caption accepts any
  // caption.
  if (!IsWindowVisible(window) || ClassName(window) != request->class_name) return TRUE;
  if (request->caption != nullptr && WindowText(window) != request->caption) return TRUE;
  request->found = window;
  return FALSE;
}

BOOL CALLBACK CollectViewer(HWND window, LPARAM lparam) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // EnumWindows walks the top-level windows of other processes too, hence the process check.
  if (process == GetCurrentProcessId() && ClassName(window) == texts::kViewerClass) {
    reinterpret_cast<std::vector<HWND>*>(lparam)->push_back(window);
  }
  return TRUE;
}

BOOL CALLBACK CollectStatic(HWND window, LPARAM lparam) {
  if (ClassName(window) == "Static") {
    std::string text = WindowText(window);
    auto* out = reinterpret_cast<std::string*>(lparam);
    if (!text.empty()) *out += text;
  }
  return TRUE;
}

}  // namespace

void GateFileSystem::Hold(std::string held_part) {
  std::lock_guard<std::mutex> lock(mu_);
  // A read already waiting stays held if this sets another non-empty part; it goes on only once
  // the part is empty.
  held_part_ = std::move(held_part);
}

void GateFileSystem::Release() {
  std::lock_guard<std::mutex> lock(mu_);
  held_part_.clear();
  changed_.notify_all();
}

bool GateFileSystem::WaitUntilHeld(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mu_);
  return changed_.wait_for(lock, timeout, [this] { return holding_; });
}

bool GateFileSystem::ReadWholeFile(const char* path, std::unique_ptr<char[]>* data,
                                   std::int32_t* size) {
  {
    // The lock ends with this block, before the real read, so a slow read does not block Hold,
    // Release or other readers.
    std::unique_lock<std::mutex> lock(mu_);
    // An empty part must be ruled out first, since find("") matches every path at position 0.
    if (!held_part_.empty() && std::string(path).find(held_part_) != std::string::npos) {
      holding_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return held_part_.empty(); });
      holding_ = false;
    }
  }
  return real_.ReadWholeFile(path, data, size);
}

ProgramDriver::ProgramDriver(FileSystem& fs, const Settings& settings, const std::string& app_data,
                             std::optional<std::wstring> start_term) {
  RegisterClassesOnce();
  // Set before the thread starts, so the UI code finds it in place. It changes the environment of
  // the whole process.
  SetEnvironmentVariableA("APPDATA",
                          app_data.empty() ? own_app_data_.path().c_str() : app_data.c_str());
  // `settings` is copied into the thread, but `fs` is captured by reference and must outlive the
  // driver.
  ui_ = std::thread([this, &fs, settings, term = std::move(start_term)] {
    UiMain(fs, settings, std::move(term));
  });
  {
    std::unique_lock<std::mutex> lock(mu_);
    ready_.wait(lock, [this] { return started_; });
  }
  main_ = WaitForWindow(ui_thread_id_, "#32770", texts::kMainCaption);
}

ProgramDriver::~ProgramDriver() {
  if (!window_done_.load()) Close();
  // The join has no time limit and follows whatever Close returned. It also keeps state_ and the
  // other members alive until UiMain has finished with them.
  if (ui_.joinable()) ui_.join();
}

void ProgramDriver::UiMain(FileSystem& fs, Settings settings,
                           std::optional<std::wstring> start_term) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  state_ = std::make_unique<ProgramState>(fs, instance);
  state_->settings = settings;
  // Created on this thread because a window's messages are handled by the thread that made it, and
  // before started_ is set so that RunOnUi has a target once the constructor returns.
  runner_ =
      CreateWindowExA(0, kRunnerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  {
    std::lock_guard<std::mutex> lock(mu_);
    ui_thread_id_ = GetCurrentThreadId();
    started_ = true;
    ready_.notify_all();
  }
  {
    MainWindow window(*state_, std::move(start_term));
    window_ = &window;
    window.Run();
    window_ = nullptr;
    // Set before the wait for the worker, so closed() can be true while worker_ended_at_exit() is
    // still false.
    window_done_.store(true);
    // As the program entry waits, without the save.
    worker_ended_at_exit_.store(WaitForWorkerAnsweringSends(state_->session, kWorkerExitWait));
  }
  DestroyWindow(runner_);
}

void ProgramDriver::RunOnUi(const std::function<void()>& call) {
  // Posted, so it runs after every message posted before it.
  RunRequest request;
  request.call = call;
  // Must not be called from the UI thread, which would then wait for itself. There is no timeout,
  // so the UI thread has to be handling messages.
  PostMessageA(runner_, kRunMessage, 0, reinterpret_cast<LPARAM>(&request));
  std::unique_lock<std::mutex> lock(request.mu);
  request.done_cv.wait(lock, [&] { return request.done; });
}

Settings ProgramDriver::SettingsNow() {
  Settings copy;
  RunOnUi([&] { copy = state_->settings; });
  return copy;
}

void ProgramDriver::PressSearch() {
  PostMessageA(main_, WM_COMMAND, MAKEWPARAM(IDC_SEARCH_BUTTON, BN_CLICKED),
               reinterpret_cast<LPARAM>(item(IDC_SEARCH_BUTTON)));
}

bool ProgramDriver::WaitForSearchEnd(std::chrono::milliseconds timeout) {
  return WaitUntil(
      [this] {
        return !state_->session.WorkerExists() &&
               WindowText(item(IDC_SEARCH_BUTTON)) == kSearchCaption;
      },
      timeout);
}

bool ProgramDriver::Search(const std::string& term) {
  SetWindowTextA(item(IDC_TERM_BOX), term.c_str());
  PressSearch();
  // The empty call returns only after the posted click has been taken from the queue. Without it
  // the wait could see the idle state from before the click and report an end at once.
  RunOnUi([] {});
  return WaitForSearchEnd();
}

bool ProgramDriver::Close(std::chrono::milliseconds timeout) {
  PostMessageA(main_, WM_SYSCOMMAND, SC_CLOSE, 0);
  return WaitUntil([this] { return window_done_.load(); }, timeout);
}

int ProgramDriver::RowCount() const {
  return static_cast<int>(SendMessageA(item(IDC_RESULT_LIST), LVM_GETITEMCOUNT, 0, 0));
}

std::string ProgramDriver::RowText(int row, int column) const {
  char buffer[2048] = "";
  LVITEMA lv{};
  lv.iSubItem = column;
  lv.pszText = buffer;
  lv.cchTextMax = sizeof buffer;
  SendMessageA(item(IDC_RESULT_LIST), LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&lv));
  return buffer;
}

std::vector<std::string> ProgramDriver::Column(int column) const {
  std::vector<std::string> texts;
  for (int row = 0, n = RowCount(); row < n; ++row) texts.push_back(RowText(row, column));
  return texts;
}

bool ProgramDriver::WaitForSorts(std::chrono::milliseconds timeout) {
  return WaitUntil(
      [this] {
        bool pending = false;
        // window_ is set and cleared on the UI thread, so it is read there. A main window that is
        // gone counts as having no sort pending.
        RunOnUi([&] { pending = window_ != nullptr && window_->result_list().SortPending(); });
        return !pending;
      },
      timeout);
}

std::vector<int> ProgramDriver::SelectedRows() const {
  std::vector<int> rows;
  // Each result is the start of the next query, which looks after that row. With rows 2 and 5
  // selected, starts of -1, 2 and 5 give 2, 5 and -1, which ends the loop.
  for (int r = -1; (r = static_cast<int>(SendMessageA(item(IDC_RESULT_LIST), LVM_GETNEXTITEM, r,
                                                      LVNI_SELECTED))) >= 0;) {
    rows.push_back(r);
  }
  return rows;
}

int ProgramDriver::FocusedRow() const {
  return static_cast<int>(SendMessageA(item(IDC_RESULT_LIST), LVM_GETNEXTITEM, -1, LVNI_FOCUSED));
}

void ProgramDriver::SelectRows(const std::vector<int>& rows) const {
  HWND list = item(IDC_RESULT_LIST);
  LVITEMA clear{};
  clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Index -1 addresses all rows, and a zero state under this mask clears both flags. An empty
  // `rows` therefore leaves nothing selected.
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
  for (int row : rows) {
    // The first row clicked is the focused one too.
    LVITEMA select{};
    // For rows {4, 1}, row 4 gets selection and focus, row 1 selection only.
    select.stateMask = LVIS_SELECTED | (row == rows.front() ? LVIS_FOCUSED : 0);
    select.state = select.stateMask;
    SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&select));
  }
}

std::vector<HWND> ProgramDriver::Viewers() const {
  std::vector<HWND> viewers;
  EnumWindows(&CollectViewer, reinterpret_cast<LPARAM>(&viewers));
  return viewers;
}

std::string WindowText(HWND window) {
  char buffer[4096] = "";
  LRESULT n = SendMessageA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

std::wstring StatusPart(HWND status, int part) {
  const LRESULT length = SendMessageW(status, SB_GETTEXTLENGTHW, part, 0);
  // The low word of the reply is the length; the high word holds the drawing style. The extra
  // character takes the terminator and is cut off again below.
  std::wstring text(static_cast<std::size_t>(LOWORD(length)) + 1, L'\0');
  SendMessageW(status, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text.data()));
  text.resize(LOWORD(length));
  return text;
}

std::string ClassName(HWND window) {
  char buffer[256] = "";
  GetClassNameA(window, buffer, sizeof buffer);
  return buffer;
}

HWND WaitForWindow(DWORD thread, const char* class_name, const char* caption,
                   std::chrono::milliseconds timeout) {
  FindRequest request{class_name, caption};
  WaitUntil(
      [&] {
        EnumThreadWindows(thread, &FindStep, reinterpret_cast<LPARAM>(&request));
        return request.found != nullptr;
      },
      timeout);
  return request.found;
}

std::string MessageBoxText(HWND box) {
  std::string text;
  EnumChildWindows(box, &CollectStatic, reinterpret_cast<LPARAM>(&text));
  return text;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    // One last check after the deadline, so a condition that came true during the final sleep
    // still counts.
    if (std::chrono::steady_clock::now() >= end) return done();
    Sleep(5);
  }
  return true;
}

HWND WaitForOwnedDialog(HWND owner, std::chrono::milliseconds timeout) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        found = FindWindowExA(nullptr, nullptr, "#32770", nullptr);
        // Steps through the top-level dialogs, each search starting after the previous find, until
        // the owner matches or none is left.
        while (found != nullptr && GetWindow(found, GW_OWNER) != owner) {
          found = FindWindowExA(nullptr, found, "#32770", nullptr);
        }
        return found != nullptr && IsWindowVisible(found);
      },
      timeout);
  // After a timeout `found` may still name an owned dialog that is hidden, so visibility is tested
  // again.
  return found != nullptr && IsWindowVisible(found) ? found : nullptr;
}

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).bytes; }

std::string DictionaryFolder::Add(const char* name, const char* utf8_text) {
  std::string bytes;
  for (char c : Sjis(utf8_text)) {
    // Going byte by byte is sound after conversion, as the second byte of a code page 932
    // character is never a line feed. "a\nb" grows from 3 bytes to 4; text that already has CR LF
    // would get a second CR.
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return dir_.Write(name, bytes);
}

Settings DictionaryFolder::SearchSettings() const {
  Settings settings;
  CopyBounded(settings.DicDir, sizeof settings.DicDir, dir_.path());
  return settings;
}

}  // namespace zek::win32::testing
