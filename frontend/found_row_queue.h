// FoundRowQueue: where the rows a worker finds wait for the window that lists
// them. A window program's host (WindowSearchHost) queues each row whole on
// the worker thread, and the UI thread takes the rows found so far in one
// step, in order, in batches: on the window's tick (kRowTick), so no row
// waits longer than 50 ms, and before every verb of the host but a progress
// step's two (SetStatusText and Repaint), so the run's last rows are listed
// before its end sequence and no message box shows over a list that lags
// behind (RowsFirst says which). A worker whose queue holds kMaxQueuedRows
// hands the rows over and waits for the UI thread to take them.
//
// One call into the window and one list update per row cost 48 ms a row
// under Wine (2,000 rows in 95 s), most of it the list's own work per update;
// the batches keep that to one update per tick.
//
// Threads: Add on the worker thread; Take, Any and Close on either.
#ifndef ZEK_FRONTEND_FOUND_ROW_QUEUE_H_
#define ZEK_FRONTEND_FOUND_ROW_QUEUE_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/base/mutex.h"
#include "frontend/result_store.h"

namespace zek {

// Whether the rows queued so far reach the window before a host's verb:
// before every verb but a progress step's two, which come thousands of times
// a second and leave the rows to the window's tick.
enum class RowsFirst : bool { kNo, kYes };

class FoundRowQueue {
 public:
  // How often the window takes the queued rows during a search: well within
  // the 50 ms a found row may wait before it is shown, and seldom enough that
  // the list, told of each batch, does not repaint itself with every
  // progress step.
  static constexpr std::chrono::milliseconds kRowTick{20};
  // Rows per batch handed to the window.
  static constexpr std::size_t kBatchRows = 4096;
  // Rows queued before the worker waits for the UI thread to take them.
  static constexpr std::size_t kMaxQueuedRows = 65536;

  // Queues the row; true when the queue is full and the worker should hand
  // the rows over now and wait. After Close nothing is queued.
  bool Add(std::string_view headword, std::uint32_t row, std::uint32_t offset, FoundBy found = {});
  // The rows queued so far, in order, in batches of at most kBatchRows (so
  // the queue grows without moving what it holds); empty after Close.
  std::vector<std::vector<FoundRow>> Take();
  // Whether a row waits.
  bool Any();
  // From now on no row is kept.
  void Close();

 private:
  Mutex mu_;
  bool closed_ ZEK_GUARDED_BY(mu_) = false;
  std::vector<std::vector<FoundRow>> queued_ ZEK_GUARDED_BY(mu_);
  std::size_t queued_rows_ ZEK_GUARDED_BY(mu_) = 0;
};

}  // namespace zek

#endif  // ZEK_FRONTEND_FOUND_ROW_QUEUE_H_
