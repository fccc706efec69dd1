/*
 * Gathers rows into batches under one mutex and hands them over by swapping vectors, so Take
 * copies no row.
 */
#include "frontend/found_row_queue.h"

#include <string>
#include <utility>

namespace zek {

bool FoundRowQueue::Add(std::string_view headword, std::uint32_t row, std::uint32_t offset,
                        FoundBy found) {
  MutexLock lock(&mu_);
  if (closed_) return false;
  if (queued_.empty() || queued_.back().size() == kBatchRows) {
    queued_.emplace_back();
    queued_.back().reserve(kBatchRows);
  }
  queued_.back().push_back({std::string(headword), row, offset, found});
  // The row is already queued when this is true; adding it again would list it twice.
  return ++queued_rows_ >= kMaxQueuedRows;
}

std::vector<std::vector<FoundRow>> FoundRowQueue::Take() {
  std::vector<std::vector<FoundRow>> rows;
  MutexLock lock(&mu_);
  rows.swap(queued_);
  queued_rows_ = 0;
  return rows;
}

bool FoundRowQueue::Any() {
  MutexLock lock(&mu_);
  return queued_rows_ != 0;
}

void FoundRowQueue::Close() {
  // Declared before the lock, so the rows are freed after the mutex is released.
  std::vector<std::vector<FoundRow>> dropped;
  MutexLock lock(&mu_);
  closed_ = true;
  dropped.swap(queued_);
  queued_rows_ = 0;
}

}  // namespace zek
