// UiThreadWindow: a main window with a user-interface thread of its own and
// no toolkit, running its searches through the shipped SearchSession, for
// the threaded tests of the core and the front-end layer.
//
// Its own part is what a toolkit gives a window program: every window verb
// call the worker makes is carried out on the UI thread while the worker
// waits (as a synchronous send); the UI thread never waits for the worker;
// viewers read DicTable on the UI thread. The session keeps the rest: one
// worker at a time (a Search command while a worker exists only asks it to
// stop), the result list emptied before a worker starts, link commands
// ignored while a worker exists. After Close() no host call reaches the
// window any more and none blocks.
//
// State marked "UI thread" is touched only there; the tests reach it through
// Send(). ThreadSanitizer runs of these tests check the core's side of the
// contract: that the worker's reads and writes of DicTable, the settings copy
// and RunFlag never race with the window's.
#ifndef ZEK_TESTS_RELIABILITY_UI_THREAD_WINDOW_H_
#define ZEK_TESTS_RELIABILITY_UI_THREAD_WINDOW_H_

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/dictionary/dic_format.h"
#include "core/dictionary/dic_table.h"
#include "core/search/search_host.h"
#include "core/settings/settings.h"
#include "frontend/search_session.h"

namespace zek {

class FileSystem;

namespace testing {

// A thread running queued tasks in order, like a message loop.
class UiThread {
 public:
  UiThread();
  ~UiThread();
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  // Runs `task` on the UI thread and returns once it has run (SendMessage).
  // Returns false without running it once the loop has ended.
  bool Send(std::function<void()> task);
  // Queues `task` and returns at once (PostMessage); dropped after Quit().
  void Post(std::function<void()> task);
  // Ends the loop after the task in hand; tasks still queued are dropped and
  // their senders released. Any thread.
  void Quit();
  // Quit(), then waits for the loop's thread to end. Not on the UI thread.
  void Stop();
  bool OnThisThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  struct Task {
    std::function<void()> run;
    bool done = false;
    bool dropped = false;
  };
  void Loop();

  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::shared_ptr<Task>> queue_;
  bool quit_ = false;
  std::thread thread_;
};

struct ListedResult {
  std::string headword;
  EntryLocator locator = 0;
};

class UiThreadWindow {
 public:
  explicit UiThreadWindow(FileSystem& fs);
  ~UiThreadWindow();

  UiThread& ui() { return ui_; }
  std::atomic<std::int32_t>& run_flag() { return session_.RunFlag(); }

  // The Search command (UI thread): starts a worker for `term`, or only asks
  // the running one to stop.
  void SearchCommand(const std::string& term);
  // A viewer's link command (UI thread): ignored while a worker exists.
  void LinkCommand(const std::string& target);
  // Opens the entry of a listed row as a viewer does (UI thread): its file
  // through DicTable, DicSeek to the offset, the first line. The headword
  // line read there, without its "#", or nullopt when it is not one.
  std::string OpenViewer(const ListedResult& row);
  // Closes the main window (UI thread): the window is gone, the worker is
  // not waited for; the loop ends.
  void Close();

  // Waits (test thread) until no worker exists, or the timeout passes.
  bool WaitUntilIdle(std::chrono::milliseconds timeout);
  // DicCount of the table (UI thread, or the test thread while idle).
  std::int32_t DicCount() const { return table_.DicCount(); }

  // Settings the next search copies (set before any search, test thread).
  Settings settings;

  // UI thread: what the window shows and has seen.
  bool inputs_enabled = true;
  std::string caption = "Search";
  std::string status;
  std::vector<ListedResult> results;
  std::vector<std::string> calls;  // every host call, as "name arg"
  int no_dictionary_messages = 0;
  int searches_started = 0;
  int stop_requests = 0;
  int link_commands_ignored = 0;
  bool closed = false;
  // Runs on the UI thread after each result is listed.
  std::function<void(UiThreadWindow&)> on_result;
  // Runs on the UI thread after each status text.
  std::function<void(UiThreadWindow&)> on_status;

  // Kept by the host's first and last call of each run: never more than one
  // at a time.
  std::atomic<int> workers_running{0};
  std::atomic<int> most_workers_running{0};
  // Host calls the worker made that found the window closed or gone.
  std::atomic<int> calls_dropped{0};

 private:
  class Host;

  FileSystem& fs_;
  DicTable table_;  // written by the worker's rebuild only; read by viewers
  UiThread ui_;
  SearchSession session_;  // last: its worker ends before the state above goes
};

}  // namespace testing
}  // namespace zek

#endif  // ZEK_TESTS_RELIABILITY_UI_THREAD_WINDOW_H_
