/*
 * Runs a window's message loop on its own thread and carries a search worker's host calls into it.
 * One mutex guards the queue and flags, and one condition variable both wakes the loop and
 * releases waiting senders. Host wraps a worker's call in Send(), so the worker is held until the
 * UI thread has applied the call or dropped it. Close() or the destructor ends the loop, after
 * which host calls are merely counted.
 */
#include "tests/reliability/ui_thread_window.h"

#include <algorithm>
#include <string_view>

#include "core/dictionary/dic_file.h"
#include "core/search/messages.h"
#include "core/text/sjis.h"
#include "frontend/window_search_host.h"
#include "platform/thread_executor.h"

namespace zek::testing {

// The thread is the last member declared, so the mutex, condition variable, queue and flag exist
// before Loop() touches them.
UiThread::UiThread() : thread_([this] { Loop(); }) {}

UiThread::~UiThread() { Stop(); }

bool UiThread::Send(std::function<void()> task) {
  // Run directly here: a queued task could never start while the loop's own thread sat waiting for
  // it.
  if (OnThisThread()) {
    task();
    return true;
  }
  auto t = std::make_shared<Task>();
  t->run = std::move(task);
  std::unique_lock<std::mutex> lock(mu_);
  // Tested under the same lock as the push, so no task can enter after the loop has emptied its
  // queue and leave its sender waiting forever.
  if (quit_) return false;
  queue_.push_back(t);
  // The loop and all blocked senders share this condition variable, so waking just one could pick
  // another sender and leave the loop asleep.
  cv_.notify_all();
  cv_.wait(lock, [&] { return t->done || t->dropped; });
  return t->done;
}

void UiThread::Post(std::function<void()> task) {
  auto t = std::make_shared<Task>();
  t->run = std::move(task);
  std::lock_guard<std::mutex> lock(mu_);
  if (quit_) return;
  queue_.push_back(std::move(t));
  cv_.notify_all();
}

void UiThread::Quit() {
  std::lock_guard<std::mutex> lock(mu_);
  quit_ = true;
  cv_.notify_all();
}

void UiThread::Stop() {
  Quit();
  if (thread_.joinable() && !OnThisThread()) thread_.join();
}

void UiThread::Loop() {
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    cv_.wait(lock, [&] { return quit_ || !queue_.empty(); });
    // Quitting wins over queued work: with three tasks waiting, none of them runs.
    if (quit_) break;
    std::shared_ptr<Task> t = queue_.front();
    queue_.pop_front();
    // Unlocked while the task runs, so it may itself call Post() or Quit(), and other threads can
    // queue more.
    lock.unlock();
    t->run();
    lock.lock();
    t->done = true;
    cv_.notify_all();
  }
  // Marks the leftovers so that their senders wake and return false.
  for (const auto& t : queue_) t->dropped = true;
  queue_.clear();
  cv_.notify_all();
}

// Every call is carried out on the UI thread while the worker waits; once the
// window is closed (or its thread gone) the call is dropped and returns.
class UiThreadWindow::Host : public WindowSearchHost {
 public:
  explicit Host(UiThreadWindow& w) : w_(w) {}

  void EnableInputs(int value) override {
    if (value == 0) {
      // Counted on the worker's side, outside Call(), so a dropped call still counts. A failed
      // exchange reloads the peak: with now 2 and a peak that another thread has just raised to 3,
      // the loop ends and 3 stays.
      int now = w_.workers_running.fetch_add(1) + 1;
      int most = w_.most_workers_running.load();
      while (now > most && !w_.most_workers_running.compare_exchange_weak(most, now)) {
      }
    }
    Call("enable " + std::to_string(value), [this, value] { w_.inputs_enabled = value == 1; });
  }
  void SetSearchCaption(const char* label) override {
    std::string text(label);
    Call("caption " + text, [this, text] { w_.caption = text; });
  }
  void ShowNoDictionaryMessage() override {
    Call("message", [this] { ++w_.no_dictionary_messages; });
  }
  void SetStatusText(const ProgressText& text) override {
    std::string s(text.text());
    Call("status " + s, [this, s] {
      w_.status = s;
      // The hook runs inside the send, so the worker stays held at this point until it returns.
      if (w_.on_status) w_.on_status(w_);
    });
  }
  void Repaint() override {
    Call("repaint", [] {});
  }
  void AddResult(std::string_view headword, std::uint32_t row, std::uint32_t offset,
                 FoundBy) override {
    std::string h(headword);
    Call("result", [this, h, row, offset] {
      w_.results.push_back({h, MakeEntryLocator(row, offset)});
      if (w_.on_result) w_.on_result(w_);
    });
  }
  void ShowIdleText() override {
    Call("idle", [this] { w_.status = kIdleTextUtf8; });
    // Lowered after the send has returned, whether the idle text was shown or dropped.
    w_.workers_running.fetch_sub(1);
  }

 private:
  // A call is dropped in two ways: Send() refuses it because the loop has ended, or the task runs
  // but finds the window closed. Capturing locals by reference works because Send() does not
  // return while the task can still run.
  void Call(std::string name, std::function<void()> effect) {
    bool ran = false;
    bool sent = w_.ui_.Send([&] {
      if (w_.closed) return;
      w_.calls.push_back(name);
      effect();
      ran = true;
    });
    if (!sent || !ran) w_.calls_dropped.fetch_add(1);
  }

  UiThreadWindow& w_;
};

UiThreadWindow::UiThreadWindow(FileSystem& fs) : fs_(fs), session_(table_, fs, ProcessExecutor()) {}

UiThreadWindow::~UiThreadWindow() {
  // Once the UI thread has ended, a worker still running finds every call
  // dropped and runs to its end; the session then waits for it.
  ui_.Stop();
}

void UiThreadWindow::SearchCommand(const std::string& term) {
  SearchOutcome outcome = session_.RequestSearch(
      [&] {
        return SearchInputs{term, settings};
      },
      [this] {
        results.clear();
        ++searches_started;
        return std::make_shared<Host>(*this);
      });
  if (outcome == SearchOutcome::kStopRequested) ++stop_requests;
}

// The search is posted, not called, so it starts after the current UI task. The target is captured
// by value because the posted task outlives this call.
void UiThreadWindow::LinkCommand(const std::string& target) {
  if (!session_.MayTakeLinkCommand()) {
    ++link_commands_ignored;
    return;
  }
  // The target goes into the term box and the Search command is posted.
  ui_.Post([this, target] { SearchCommand(target); });
}

// Each failed step returns its own text in parentheses, so a test comparing headwords sees which
// step stopped.
std::string UiThreadWindow::OpenViewer(const ListedResult& row) {
  std::uint32_t index = LocatorRow(row.locator);
  if (index >= table_.rows.size()) return "(no row)";
  DicFilePtr file(DicOpen(table_.rows[index].path, fs_));
  if (!file) return "(unreadable)";
  (void)DicSeek(file.get(), static_cast<std::int32_t>(LocatorOffset(row.locator)), 0);
  char line[kLineCapacity];
  if (DicReadLine(line, sizeof line, file.get()) == nullptr) return "(end of file)";
  std::string_view clean = CleanLine(line);
  if (ClassifyLine(clean) != LineKind::kHeadword) return "(not a headword line)";
  return std::string(HeadwordOf(clean));
}

// Uses Quit(), not Stop(), because the loop's thread cannot join itself; the task that closes the
// window still finishes.
void UiThreadWindow::Close() {
  closed = true;
  ui_.Quit();
}

bool UiThreadWindow::WaitUntilIdle(std::chrono::milliseconds timeout) {
  return session_.WaitForWorker(timeout);
}

}  // namespace zek::testing
