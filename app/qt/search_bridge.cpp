#include "app/qt/search_bridge.h"

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "core/base/mutex.h"
#include "platform/thread_executor.h"

namespace zek::qt {

namespace {

using Clock = std::chrono::steady_clock;

// A progress step comes every few microseconds on a fast disk and the worker
// waits for each one, so waking the other thread through the event loop for
// every call would cost more than the search. Instead each side watches for
// the other a little while before it sleeps: the UI thread for the next call
// after one is done (long enough for the steps within a file, short enough
// not to slow the worker's reading down while it opens the next one), the
// worker for its call to be done (waking it costs more than the wait). On
// one processor watching only delays the other side, so there nobody watches.
const bool kWatch = ProcessExecutor().Processors() > 1;
constexpr auto kUiWatch = std::chrono::microseconds(100);
constexpr auto kWorkerWatch = std::chrono::microseconds(2000);
// The longest the UI thread serves calls in one go before its own events
// (input, timers, painting) get their turn.
constexpr auto kUiTurn = std::chrono::milliseconds(4);

inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#else
  std::this_thread::yield();
#endif
}

// Watches `done` for at most `limit`; true when it came true.
template <typename Done>
bool Watch(Clock::duration limit, Done done) {
  if (!kWatch) return done();
  Clock::time_point end = Clock::now() + limit;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (done()) return true;
      Relax();
    }
    if (Clock::now() >= end) return done();
    // The scheduler may have put both threads on one processor; then only
    // giving it up lets the other side run.
    std::this_thread::yield();
  }
}

}  // namespace

struct SearchBridge::Shared : std::enable_shared_from_this<Shared> {
  // Posted to only while mu is held and the bridge is open, or from the UI
  // thread: Close() comes before the context goes away, so no post can race
  // its destruction.
  QObject* context = nullptr;
  SearchUi* ui = nullptr;

  Mutex mu;
  CondVar done{&mu};
  bool closed ZEK_GUARDED_BY(mu) = false;
  std::function<void(SearchUi&)> pending ZEK_GUARDED_BY(mu);  // the one call issued and not taken
  bool pending_takes_rows ZEK_GUARDED_BY(mu) = false;  // whether the queued rows go before it
  std::uint64_t taken ZEK_GUARDED_BY(mu) = 0;
  FoundRowQueue rows;  // found and not yet taken
  // Read without mu by the side that watches.
  std::atomic<std::uint64_t> issued{0};     // calls handed over
  std::atomic<std::uint64_t> completed{0};  // of them, carried out or dropped
  std::atomic<bool> open{true};
  // The UI thread is serving calls: a new call needs no post to be seen.
  std::atomic<bool> serving{false};
  int depth = 0;  // UI thread only

  // UI thread: hands the queued rows to the window in one step.
  void TakeRows() {
    std::vector<std::vector<FoundRow>> batches = rows.Take();  // none once closed
    if (!batches.empty()) ui->AddResults(std::move(batches));
  }

  // Worker thread: makes sure the UI thread will look.
  void Wake() ZEK_REQUIRES(mu) {
    if (!serving.load())
      QMetaObject::invokeMethod(
          context, [self = shared_from_this()] { self->Serve(); }, Qt::QueuedConnection);
  }

  // UI thread: carries out the call handed over, if one waits. Returns
  // whether there was one.
  bool TakeCall() {
    std::function<void(SearchUi&)> call;
    std::uint64_t ticket;
    bool is_open;
    bool takes_rows;
    {
      MutexLock lock(&mu);
      ticket = issued.load();
      if (ticket == taken) return false;
      taken = ticket;
      call.swap(pending);
      takes_rows = pending_takes_rows;
      is_open = !closed;
    }
    if (is_open) {
      if (takes_rows) TakeRows();
      call(*ui);
    }
    {
      MutexLock lock(&mu);
      completed.store(ticket);
    }
    done.SignalAll();
    return true;
  }

  // UI thread: serves the calls as they come, for one turn.
  void Serve() {
    // A call that runs an event loop of its own (a message box) may come
    // back here; the outer round goes on once that call is done.
    if (depth > 0) return;
    ++depth;
    Clock::time_point end = Clock::now() + kUiTurn;
    serving.store(true);
    for (;;) {
      std::uint64_t seen = completed.load();
      if (!TakeCall()) {
        bool more = Watch(kUiWatch, [&] { return issued.load() != seen || !open.load(); });
        if (!more || !open.load()) break;
        continue;
      }
      if (Clock::now() >= end) break;
    }
    serving.store(false);
    --depth;
    // A call handed over just as the round ended was not posted: post it.
    MutexLock lock(&mu);
    if (!closed && issued.load() != taken) {
      QMetaObject::invokeMethod(
          context, [self = shared_from_this()] { self->Serve(); }, Qt::QueuedConnection);
    }
  }
};

SearchBridge::SearchBridge(QObject* context, SearchUi* ui, Clock::duration progress_interval)
    : WindowSearchHost(progress_interval), shared_(std::make_shared<Shared>()) {
  shared_->context = context;
  shared_->ui = ui;
}

SearchBridge::~SearchBridge() { Close(); }

void SearchBridge::Close() {
  {
    MutexLock lock(&shared_->mu);
    shared_->closed = true;
    shared_->open.store(false);
    shared_->pending = nullptr;
  }
  shared_->rows.Close();
  shared_->done.SignalAll();
}

void SearchBridge::RunOnUi(std::function<void(SearchUi&)> call, RowsFirst rows) {
  std::shared_ptr<Shared> keep = shared_;  // lives on while this call waits
  Shared& shared = *keep;
  std::uint64_t ticket;
  {
    MutexLock lock(&shared.mu);
    if (shared.closed) return;
    shared.pending = std::move(call);
    shared.pending_takes_rows = rows == RowsFirst::kYes;
    ticket = shared.issued.load() + 1;
    shared.issued.store(ticket);
    shared.Wake();
  }
  if (Watch(kWorkerWatch,
            [&] { return shared.completed.load() >= ticket || !shared.open.load(); })) {
    return;
  }
  MutexLock lock(&shared.mu);
  while (!shared.closed && shared.completed.load() < ticket) shared.done.Wait();
}

void SearchBridge::DeliverQueuedRows() { shared_->TakeRows(); }

void SearchBridge::EnableInputs(int value) {
  RunOnUi([value](SearchUi& ui) { ui.EnableInputs(value); });
}

void SearchBridge::SetSearchCaption(const char* caption) {
  QString text = QString::fromUtf8(caption);
  RunOnUi([text](SearchUi& ui) { ui.SetSearchCaption(text); });
}

void SearchBridge::ShowNoDictionaryMessage() {
  RunOnUi([](SearchUi& ui) { ui.ShowNoDictionaryMessage(); });
}

void SearchBridge::SetStatusText(const ProgressText& text) {
  // The text outlives the call, which returns only once the UI thread is
  // done with it; taken by address, a step allocates nothing on its way.
  const ProgressText* status = &text;
  RunOnUi([status](SearchUi& ui) { ui.SetStatusText(*status); }, RowsFirst::kNo);
}

void SearchBridge::Repaint() {
  RunOnUi([](SearchUi& ui) { ui.RepaintNow(); }, RowsFirst::kNo);
}

void SearchBridge::ShowIdleText() {
  RunOnUi([](SearchUi& ui) { ui.ShowIdleText(); });
}

void SearchBridge::ShowRunSummary(const RunSummary& summary) {
  RunOnUi([summary](SearchUi& ui) { ui.ShowRunSummary(summary); });
}

void SearchBridge::AddResult(std::string_view headword, std::uint32_t row, std::uint32_t offset,
                             FoundBy found) {
  if (shared_->rows.Add(headword, row, offset, found)) RunOnUi([](SearchUi&) {});
}

}  // namespace zek::qt
