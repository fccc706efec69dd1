#include "core/search/read_ahead.h"

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/base/mutex.h"
#include "core/dictionary/dic_file.h"
#include "core/dictionary/dic_table.h"
#include "core/search/scan.h"

namespace zek {
namespace {

// What the reader queues for the worker: one host call each. The worker
// tests RunFlag where the plain run does (each call that the plain run
// follows with a test is marked). As RunFlag only goes from 1 to 0 during the
// file loop, the worker stops after the same call the plain run would have
// stopped after, and whatever the reader found beyond it is dropped. The
// reader stops at its own next test.
struct ScanEvent {
  enum class Kind : std::uint8_t { kProgress, kResult };
  Kind kind = Kind::kProgress;
  bool test_after = false;  // the plain run tests RunFlag after this call
  std::uint32_t row = 0;
  std::uint32_t offset = 0;      // kResult: the entry's headword line
  std::int64_t percentage = 0;   // kProgress
  std::uint32_t text_begin = 0;  // kResult: the headword, in the batch's text
  std::uint32_t text_size = 0;
};

struct EventBatch {
  std::vector<ScanEvent> events;
  std::string text;
};

// Batches from the reader to the worker, in order, and back empty for reuse.
// Any member may be called from either thread; each says whose it is.
class ReadAheadQueue {
 public:
  // How far the reader may run ahead of the worker. Enough to cover the
  // opening of the next file while the worker still has calls to make, small
  // enough that a stop never waits for much.
  static constexpr std::size_t kMaxQueuedEvents = 8192;
  static constexpr std::size_t kMaxQueuedText = 1u << 20;
  static constexpr std::size_t kMaxQueuedBatches = 256;

  static constexpr std::size_t kBatchEvents = 64;

  // Reader: an empty batch to fill.
  std::unique_ptr<EventBatch> Spare() ZEK_EXCLUDES(mu_) {
    MutexLock lock(&mu_);
    if (spare_.empty()) {
      auto batch = std::make_unique<EventBatch>();
      batch->events.reserve(kBatchEvents);
      return batch;
    }
    std::unique_ptr<EventBatch> batch = std::move(spare_.back());
    spare_.pop_back();
    return batch;
  }

  // Reader: queues a batch, waiting while the worker is far behind. False
  // once the worker has stopped taking batches.
  bool Publish(std::unique_ptr<EventBatch> batch) ZEK_EXCLUDES(mu_) {
    MutexLock lock(&mu_);
    reader_waits_ = true;
    while (!gone_ && !HasRoom()) room_.Wait();
    reader_waits_ = false;
    if (gone_) return false;
    queued_events_ += batch->events.size();
    queued_text_ += batch->text.size();
    full_.push_back(std::move(batch));
    // Waking a sleeping thread costs the waker more than a batch of cheap
    // calls: a waiting worker looks by itself every kWorkerLook, and is
    // woken only when much has piled up.
    if (worker_waits_ && queued_events_ >= kWakeEvents) ready_.Signal();
    return true;
  }

  // Reader: waits until the worker has made every call queued so far. False
  // once the worker has stopped taking batches.
  bool WaitUntilDrained() ZEK_EXCLUDES(mu_) {
    MutexLock lock(&mu_);
    reader_waits_ = true;
    while (!gone_ && !(full_.empty() && !in_hand_)) room_.Wait();
    reader_waits_ = false;
    return !gone_;
  }

  // Reader: no more batches.
  void Finish() ZEK_EXCLUDES(mu_) {
    MutexLock lock(&mu_);
    finished_ = true;
    if (worker_waits_) ready_.Signal();
  }

  // Worker: the next batch, in order; nullptr once the reader has finished
  // and everything it queued was taken. The batch before is given back.
  std::unique_ptr<EventBatch> Next(std::unique_ptr<EventBatch> done) ZEK_EXCLUDES(mu_) {
    MutexLock lock(&mu_);
    if (done) {
      done->events.clear();
      done->text.clear();
      spare_.push_back(std::move(done));
    }
    in_hand_ = false;
    if (reader_waits_) room_.Signal();
    worker_waits_ = true;
    while (!finished_ && full_.empty()) {
      ready_.WaitUntil(std::chrono::steady_clock::now() + kWorkerLook);
    }
    worker_waits_ = false;
    if (full_.empty()) return nullptr;
    std::unique_ptr<EventBatch> batch = std::move(full_.front());
    full_.pop_front();
    queued_events_ -= batch->events.size();
    queued_text_ -= batch->text.size();
    in_hand_ = true;
    return batch;
  }

  // Worker: it takes no more batches (a stop request ended its calls).
  void Abandon() ZEK_EXCLUDES(mu_) {
    MutexLock lock(&mu_);
    gone_ = true;
    room_.SignalAll();
  }

 private:
  static constexpr std::size_t kWakeEvents = 1024;
  static constexpr std::chrono::milliseconds kWorkerLook{2};

  bool HasRoom() const ZEK_REQUIRES(mu_) {
    return queued_events_ < kMaxQueuedEvents && queued_text_ < kMaxQueuedText &&
           full_.size() < kMaxQueuedBatches;
  }

  Mutex mu_;
  CondVar ready_{&mu_};  // the worker waits for a batch
  CondVar room_{&mu_};   // the reader waits for room or a drained queue
  std::deque<std::unique_ptr<EventBatch>> full_ ZEK_GUARDED_BY(mu_);
  std::vector<std::unique_ptr<EventBatch>> spare_ ZEK_GUARDED_BY(mu_);
  std::size_t queued_events_ ZEK_GUARDED_BY(mu_) = 0;
  std::size_t queued_text_ ZEK_GUARDED_BY(mu_) = 0;
  bool in_hand_ ZEK_GUARDED_BY(mu_) = false;  // the worker is making the calls of a batch
  bool finished_ ZEK_GUARDED_BY(mu_) = false;
  bool gone_ ZEK_GUARDED_BY(mu_) = false;
  bool worker_waits_ ZEK_GUARDED_BY(mu_) = false;
  bool reader_waits_ ZEK_GUARDED_BY(mu_) = false;
};

// The reader's ScanOutput: the scan's calls, queued as events. Reader only.
class ReadAheadOutput final : public ScanOutput {
 public:
  ReadAheadOutput(ReadAheadQueue& queue, const std::atomic<std::int32_t>& run_flag)
      : ScanOutput(run_flag), queue_(queue), batch_(queue.Spare()) {}

  void set_row(std::uint32_t row) { row_ = row; }

  void Progress(std::int64_t percentage) override {
    ScanEvent e;
    e.kind = ScanEvent::Kind::kProgress;
    e.row = row_;
    e.percentage = percentage;
    Add(e);
  }
  void Result(std::string_view headword, std::int64_t entry_offset) override {
    ScanEvent e;
    e.kind = ScanEvent::Kind::kResult;
    e.row = row_;
    e.offset = static_cast<std::uint32_t>(entry_offset);
    e.text_begin = static_cast<std::uint32_t>(batch_->text.size());
    e.text_size = static_cast<std::uint32_t>(headword.size());
    batch_->text.append(headword);
    Add(e);
  }

  // Hands the batch in hand over; false once the worker takes no more.
  bool Flush() {
    if (batch_->events.empty()) return true;
    bool taken = queue_.Publish(std::move(batch_));
    batch_ = queue_.Spare();
    return taken;
  }

 private:
  static constexpr auto kBatchAge = std::chrono::milliseconds(1);
  static constexpr int kTestsPerClockLook = 4096;

  // A test of RunFlag in the plain run: the one after each call, and every
  // kTestsPerClockLook-th while the batch in hand waits. A batch is handed
  // over only here, so it always ends where the plain run tests.
  bool HearTest() override {
    if (untested_) {
      untested_ = false;
      batch_->events.back().test_after = true;
      if (batch_->events.size() >= ReadAheadQueue::kBatchEvents ||
          std::chrono::steady_clock::now() - first_untaken_ >= kBatchAge) {
        if (!Flush()) return true;
      }
    } else if (!batch_->events.empty()) {
      // Few calls and many lines: the batch in hand must not wait for long.
      if (std::chrono::steady_clock::now() - first_untaken_ >= kBatchAge && !Flush()) return true;
    }
    HearTestAfter(batch_->events.empty() ? kNeverHeard : kTestsPerClockLook - 1);
    return false;
  }

  void Add(const ScanEvent& e) {
    if (batch_->events.empty()) first_untaken_ = std::chrono::steady_clock::now();
    batch_->events.push_back(e);
    untested_ = true;
    HearTestAfter(0);
  }

  ReadAheadQueue& queue_;
  std::unique_ptr<EventBatch> batch_;
  std::uint32_t row_ = 0;
  bool untested_ = false;
  std::chrono::steady_clock::time_point first_untaken_;
};

// A file larger than this is opened only once the worker has caught up, so a
// stop request never waits for the reading of a large file it did not need.
constexpr std::uint32_t kReadAheadFileBytes = 64u << 20;

// The reader thread: the file loop of a plain run, into `queue`.
void ReadAheadLoop(const ScanKey& key, const DicTable& table, FileSystem& fs,
                   const std::atomic<std::int32_t>& RunFlag, ReadAheadQueue& queue) {
  ReadAheadOutput out(queue, RunFlag);
  for (std::int32_t i = 0; i < table.DicCount(); ++i) {
    const DicTableEntry& row = table.rows[static_cast<std::size_t>(i)];
    // Opening may take a while (a slow disk, a large file): what the files
    // before gave goes to the worker first.
    if (!out.Flush()) break;
    if (row.size > kReadAheadFileBytes && !queue.WaitUntilDrained()) break;
    if (RunFlag.load() != 1) break;
    DicFilePtr file(DicOpen(row.path, fs));
    if (!file) continue;
    out.set_row(static_cast<std::uint32_t>(i));
    if (!ScanDictionary(key, *file, row.size, out)) break;
  }
  out.Flush();
  queue.Finish();
}

}  // namespace

bool UseReadAhead(ReadAhead mode) {
  switch (mode) {
    case ReadAhead::kNever:
      return false;
    case ReadAhead::kAlways:
      return true;
    case ReadAhead::kAuto:
      break;
  }
  // On one processor the reader would only take turns with the worker.
  static const bool several = std::thread::hardware_concurrency() > 1;
  return several;
}

bool ScanWithReadAhead(const ScanKey& key, const DicTable& table, FileSystem& fs, SearchHost& host,
                       std::atomic<std::int32_t>& RunFlag) {
  ReadAheadQueue queue;
  std::thread reader;
  try {
    reader = std::thread(ReadAheadLoop, std::cref(key), std::cref(table), std::ref(fs),
                         std::cref(RunFlag), std::ref(queue));
  } catch (const std::system_error&) {
    return false;
  }
  HostOutput out(host, RunFlag, table.DicCount());
  bool stopped = false;
  std::unique_ptr<EventBatch> batch;
  while (!stopped && (batch = queue.Next(std::move(batch))) != nullptr) {
    for (const ScanEvent& e : batch->events) {
      out.SetRow(e.row, table.rows[e.row].path);
      if (e.kind == ScanEvent::Kind::kProgress) {
        out.Progress(e.percentage);
      } else {
        out.Result(std::string_view(batch->text.data() + e.text_begin, e.text_size), e.offset);
      }
      if (e.test_after && out.Stopped()) {
        stopped = true;
        break;
      }
    }
  }
  queue.Abandon();
  reader.join();
  return true;
}

}  // namespace zek
