// SearchBridge: the SearchHost a worker thread's SearchRun talks to; it
// carries each of the window's calls the run's events make
// (frontend/window_search_host.h) over to the UI thread and waits there
// until it is done.
// (Why the path from the worker to the window is built as it is, with what
// each step measured: core/search/search_host.h.)
//
// Threads: the SearchHost methods run on the worker thread; the SearchUi
// methods run on the UI thread (the thread of `context`); Close() runs on the
// UI thread. Every call but AddResult blocks the worker until the UI thread
// has carried it out. Rows travel in batches, and the bridge's
// FoundRowQueue is the only place they wait: AddResult only queues the row;
// the UI thread hands the rows found so far to the window in one step
// whenever the window calls DeliverQueuedRows (its timer does, every
// FoundRowQueue::kRowTick) and before every call the queue's RowsFirst
// names. A worker whose queue is long waits for the UI thread to take it.
// The window paces the progress steps to FoundRowQueue::kRowTick
// (frontend/window_search_host.h).
//
// After Close() no call reaches the UI any more, and none blocks: pending
// and later calls return at once, so a worker can wind down while the window
// goes away. The shared state lives as long as the bridge or a call in flight.
#ifndef ZEK_APP_QT_SEARCH_BRIDGE_H_
#define ZEK_APP_QT_SEARCH_BRIDGE_H_

#include <memory>
#include <string_view>
#include <vector>

#include "app/qt/result_model.h"
#include "frontend/found_row_queue.h"
#include "frontend/window_search_host.h"

class QObject;

namespace zek::qt {

// The main window's side of the worker-to-window contract. UI thread only.
class SearchUi {
 public:
  virtual ~SearchUi() = default;
  virtual void EnableInputs(int value) = 0;
  virtual void SetSearchCaption(const QString& caption) = 0;
  virtual void ShowNoDictionaryMessage() = 0;
  // A progress step's text, in its two pieces; RepaintNow follows.
  virtual void SetStatusText(const ProgressText& text) = 0;
  virtual void RepaintNow() = 0;
  // Rows in the order found, in batches.
  virtual void AddResults(std::vector<std::vector<FoundRow>>&& batches) = 0;
  virtual void ShowIdleText() = 0;
  // What the run did, after the run's end sequence and its last rows: the
  // window words it (RunSummaryText), with the forms its rows were found by.
  virtual void ShowRunSummary(const RunSummary& summary) = 0;
};

class SearchBridge final : public WindowSearchHost {
 public:
  // REQUIRES: `context` lives on the UI thread; `ui` lives as long as it.
  // A progress step reaches `ui` only once `progress_interval` has passed
  // since the last one that did (WindowSearchHost's pacing; zero: every step).
  SearchBridge(QObject* context, SearchUi* ui, Clock::duration progress_interval = {});
  ~SearchBridge() override;
  SearchBridge(const SearchBridge&) = delete;
  SearchBridge& operator=(const SearchBridge&) = delete;

  // Worker thread.
  void EnableInputs(int value) override;
  void SetSearchCaption(const char* caption) override;
  void ShowNoDictionaryMessage() override;
  void SetStatusText(const ProgressText& text) override;
  void Repaint() override;
  void AddResult(std::string_view headword, std::uint32_t row, std::uint32_t offset,
                 FoundBy found) override;
  void ShowIdleText() override;
  void ShowRunSummary(const RunSummary& summary) override;

  // UI thread: the rows found so far, into the window now (its tick, and
  // before a sort).
  void DeliverQueuedRows();
  // UI thread: from now on nothing reaches the UI and no call waits.
  void Close();

 private:
  struct Shared;
  // Runs `call` on the UI thread (after the queued rows, for
  // RowsFirst::kYes) and waits.
  void RunOnUi(std::function<void(SearchUi&)> call, RowsFirst rows = RowsFirst::kYes);

  std::shared_ptr<Shared> shared_;
};

}  // namespace zek::qt

#endif  // ZEK_APP_QT_SEARCH_BRIDGE_H_
