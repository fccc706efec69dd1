#include "app/qt/search_bridge.h"

#include <QMetaObject>
#include <QObject>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace zek::qt {

struct SearchBridge::Shared {
  // Posted to only while mu is held and the bridge is open: Close() comes
  // before the context goes away, so no post can race its destruction.
  QObject* context = nullptr;
  SearchUi* ui = nullptr;

  std::mutex mu;
  std::condition_variable done;
  bool closed = false;          // guarded by mu
  std::uint64_t issued = 0;     // calls posted to the UI thread; guarded by mu
  std::uint64_t completed = 0;  // of them, carried out or dropped; guarded by mu
  std::vector<FoundRow> queued;       // guarded by mu
  bool take_posted = false;           // a TakeRows is on its way; guarded by mu
  std::chrono::steady_clock::time_point oldest;  // of queued; guarded by mu

  // UI thread: hands the queued rows to the window in one step.
  static void TakeRows(const std::shared_ptr<Shared>& self) {
    std::vector<FoundRow> rows;
    {
      std::lock_guard<std::mutex> lock(self->mu);
      self->take_posted = false;
      if (self->closed) return;
      rows.swap(self->queued);
    }
    if (!rows.empty()) self->ui->AddResults(std::move(rows));
  }
};

SearchBridge::SearchBridge(QObject* context, SearchUi* ui) : shared_(std::make_shared<Shared>()) {
  shared_->context = context;
  shared_->ui = ui;
}

SearchBridge::~SearchBridge() { Close(); }

void SearchBridge::Close() {
  std::lock_guard<std::mutex> lock(shared_->mu);
  shared_->closed = true;
  shared_->queued.clear();
  shared_->done.notify_all();
}

void SearchBridge::RunOnUi(std::function<void(SearchUi&)> call) {
  std::shared_ptr<Shared> shared = shared_;
  std::unique_lock<std::mutex> lock(shared->mu);
  if (shared->closed) return;
  std::uint64_t ticket = ++shared->issued;
  bool posted = QMetaObject::invokeMethod(
      shared->context,
      [shared, call = std::move(call)] {
        bool closed;
        {
          std::lock_guard<std::mutex> guard(shared->mu);
          closed = shared->closed;
        }
        if (!closed) call(*shared->ui);
        std::lock_guard<std::mutex> guard(shared->mu);
        ++shared->completed;
        shared->done.notify_all();
      },
      Qt::QueuedConnection);
  if (!posted) {
    ++shared->completed;
    return;
  }
  // The UI thread carries calls out in the order they were posted.
  shared->done.wait(lock, [&] { return shared->closed || shared->completed >= ticket; });
}

void SearchBridge::FlushRows() {
  {
    std::lock_guard<std::mutex> lock(shared_->mu);
    if (shared_->queued.empty()) return;
  }
  RunOnUi([shared = shared_](SearchUi&) { Shared::TakeRows(shared); });
}

void SearchBridge::EnableInputs(int value) {
  FlushRows();
  RunOnUi([value](SearchUi& ui) { ui.EnableInputs(value); });
}

void SearchBridge::SetSearchCaption(const char* caption) {
  FlushRows();
  QString text = QString::fromUtf8(caption);
  RunOnUi([text](SearchUi& ui) { ui.SetSearchCaption(text); });
}

void SearchBridge::ShowNoDictionaryMessage() {
  FlushRows();
  RunOnUi([](SearchUi& ui) { ui.ShowNoDictionaryMessage(); });
}

void SearchBridge::SetStatusText(std::string_view text) {
  FlushRows();
  QString status = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  RunOnUi([status](SearchUi& ui) { ui.SetStatusText(status); });
}

void SearchBridge::Repaint() {
  FlushRows();
  RunOnUi([](SearchUi& ui) { ui.RepaintNow(); });
}

void SearchBridge::ShowIdleText() {
  FlushRows();
  RunOnUi([](SearchUi& ui) { ui.ShowIdleText(); });
}

void SearchBridge::AddResult(std::string_view headword, std::uint32_t row, std::uint32_t offset) {
  bool must_wait = false;
  {
    std::lock_guard<std::mutex> lock(shared_->mu);
    if (shared_->closed) return;
    auto now = std::chrono::steady_clock::now();
    if (shared_->queued.empty()) shared_->oldest = now;
    shared_->queued.push_back({std::string(headword), row, offset});
    if (!shared_->take_posted) {
      shared_->take_posted = true;
      QMetaObject::invokeMethod(
          shared_->context, [shared = shared_] { Shared::TakeRows(shared); },
          Qt::QueuedConnection);
    }
    must_wait = shared_->queued.size() >= kMaxQueuedRows || now - shared_->oldest >= kMaxRowDelay;
  }
  if (must_wait) FlushRows();
}

}  // namespace zek::qt
