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
  bool closed = false;           // guarded by mu
  std::uint64_t issued = 0;      // calls posted to the UI thread; guarded by mu
  std::uint64_t completed = 0;   // of them, carried out or dropped; guarded by mu
  std::vector<FoundRow> queued;  // guarded by mu

  // UI thread: hands the queued rows to the window in one step.
  void TakeRows() {
    std::vector<FoundRow> rows;
    {
      std::lock_guard<std::mutex> lock(mu);
      if (closed) return;
      rows.swap(queued);
    }
    if (!rows.empty()) ui->AddResults(std::move(rows));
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
        if (!closed) {
          shared->TakeRows();
          call(*shared->ui);
        }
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

void SearchBridge::SetStatusText(std::string_view text) {
  QString status = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  RunOnUi([status](SearchUi& ui) { ui.SetStatusText(status); });
}

void SearchBridge::Repaint() {
  RunOnUi([](SearchUi& ui) { ui.RepaintNow(); });
}

void SearchBridge::ShowIdleText() {
  RunOnUi([](SearchUi& ui) { ui.ShowIdleText(); });
}

void SearchBridge::AddResult(std::string_view headword, std::uint32_t row, std::uint32_t offset) {
  bool must_wait = false;
  {
    std::lock_guard<std::mutex> lock(shared_->mu);
    if (shared_->closed) return;
    shared_->queued.push_back({std::string(headword), row, offset});
    must_wait = shared_->queued.size() >= kMaxQueuedRows;
  }
  if (must_wait) RunOnUi([](SearchUi&) {});
}

}  // namespace zek::qt
