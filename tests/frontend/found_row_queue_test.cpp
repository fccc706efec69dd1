// The queue between a worker that finds rows and the window that lists them:
// its batches, its bound, its close, and a worker and a UI thread using it at
// once.
#include "frontend/found_row_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace zek {
namespace {

using Batches = std::vector<std::vector<FoundRow>>;

std::vector<std::uint32_t> Offsets(const Batches& batches) {
  std::vector<std::uint32_t> offsets;
  for (const auto& batch : batches) {
    for (const FoundRow& row : batch) offsets.push_back(row.offset);
  }
  return offsets;
}

TEST(FoundRowQueueTest, RowsComeOutWholeInOrderInFullBatches) {
  FoundRowQueue queue;
  EXPECT_FALSE(queue.Any());
  const std::size_t n = 2 * FoundRowQueue::kBatchRows + 3;
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_FALSE(queue.Add("w" + std::to_string(i), 7, static_cast<std::uint32_t>(i)));
  }
  EXPECT_TRUE(queue.Any());
  Batches batches = queue.Take();
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].size(), FoundRowQueue::kBatchRows);
  EXPECT_EQ(batches[1].size(), FoundRowQueue::kBatchRows);
  EXPECT_EQ(batches[2].size(), 3u);
  EXPECT_EQ(batches[2][2].headword, "w" + std::to_string(n - 1));
  EXPECT_EQ(batches[2][2].row, 7u);
  std::vector<std::uint32_t> offsets = Offsets(batches);
  for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(offsets[i], i);
  // Taken is gone: the next take starts afresh, with a new batch.
  EXPECT_FALSE(queue.Any());
  EXPECT_TRUE(queue.Take().empty());
  queue.Add("x", 0, 1);
  EXPECT_EQ(queue.Take().size(), 1u);
}

// The worker is told to wait exactly when the queue reaches its bound, and
// again after a take only once it is full again.
TEST(FoundRowQueueTest, TheBoundAsksTheWorkerToWaitOncePerFullQueue) {
  FoundRowQueue queue;
  for (int round = 0; round < 2; ++round) {
    std::size_t asked = 0;
    std::size_t first_ask = 0;
    for (std::size_t i = 1; i <= FoundRowQueue::kMaxQueuedRows; ++i) {
      if (queue.Add("w", 0, 0)) {
        if (asked++ == 0) first_ask = i;
      }
    }
    EXPECT_EQ(asked, 1u);
    EXPECT_EQ(first_ask, FoundRowQueue::kMaxQueuedRows);
    EXPECT_EQ(Offsets(queue.Take()).size(), FoundRowQueue::kMaxQueuedRows);
  }
}

TEST(FoundRowQueueTest, AfterCloseNothingIsKeptAndNobodyWaits) {
  FoundRowQueue queue;
  queue.Add("a", 0, 0);
  queue.Close();
  EXPECT_FALSE(queue.Any());
  EXPECT_TRUE(queue.Take().empty());
  for (std::size_t i = 0; i <= FoundRowQueue::kMaxQueuedRows; ++i) {
    ASSERT_FALSE(queue.Add("b", 0, 0));
  }
  EXPECT_FALSE(queue.Any());
  EXPECT_TRUE(queue.Take().empty());
}

// A worker queues rows while a UI thread takes them as it ticks; when asked
// to wait, the worker hands over as a host does (the UI thread takes before
// the worker goes on). Every row arrives once, in order, and the queue never
// holds more than its bound.
TEST(ThreadedFoundRowQueueTest, AWorkerAndATakingUiThreadLoseAndReorderNothing) {
  FoundRowQueue queue;
  const std::uint32_t n = static_cast<std::uint32_t>(3 * FoundRowQueue::kMaxQueuedRows + 17);
  std::atomic<std::uint64_t> takes{0};
  std::atomic<bool> worker_done{false};
  std::vector<std::uint32_t> got;
  std::size_t largest_take = 0;
  std::thread ui([&] {
    for (;;) {
      const bool last = worker_done.load();
      Batches batches = queue.Take();
      std::vector<std::uint32_t> offsets = Offsets(batches);
      largest_take = std::max(largest_take, offsets.size());
      got.insert(got.end(), offsets.begin(), offsets.end());
      takes.fetch_add(1);
      if (last) break;
      std::this_thread::yield();
    }
  });
  for (std::uint32_t i = 0; i < n; ++i) {
    if (queue.Add("w", 0, i)) {
      // A take under way may have begun before the queue filled: the one
      // after it surely saw the whole queue.
      const std::uint64_t seen = takes.load();
      while (takes.load() < seen + 2) std::this_thread::yield();
    }
  }
  worker_done.store(true);
  ui.join();
  ASSERT_EQ(got.size(), n);
  for (std::uint32_t i = 0; i < n; ++i) ASSERT_EQ(got[i], i);
  EXPECT_LE(largest_take, FoundRowQueue::kMaxQueuedRows);
  EXPECT_FALSE(queue.Any());
}

}  // namespace
}  // namespace zek
