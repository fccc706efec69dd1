#include "core/search/read_ahead.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/base/executor.h"
#include "core/base/mutex.h"
#include "core/dictionary/dic_table.h"
#include "core/dictionary/file_system.h"
#include "core/search/host_output.h"
#include "core/search/scan.h"

namespace zek {
namespace {

// What a scanner queues for the worker: one host call each. The worker
// tests RunFlag where the plain run does (each call that the plain run
// follows with a test is marked). As RunFlag only goes from 1 to 0 during the
// file loop, the worker stops after the same call the plain run would have
// stopped after, and whatever the scanners found beyond it is dropped. Each
// scanner stops at its own next test.
struct ScanEvent {
  enum class Kind : std::uint8_t { kProgress, kResult, kCarriedResult };
  Kind kind = Kind::kProgress;
  bool test_after = false;  // the plain run tests RunFlag after this call
  MatchPlace place = MatchPlace::kHead;  // kResult, kCarriedResult
  std::int32_t form = -1;                // kResult: FoundBy::form
  std::uint32_t offset = 0;      // kResult: the entry's headword line
  std::int64_t percentage = 0;   // kProgress
  std::uint32_t text_begin = 0;  // kResult: the headword, in the batch's text
  std::uint32_t text_size = 0;
};

struct EventBatch {
  std::vector<ScanEvent> events;
  std::string text;

  std::size_t bytes() const { return events.size() * sizeof(ScanEvent) + text.size(); }
};

// One part of the file loop, in run order: a whole file, or a part of a
// large one. The scanner finds where its deliveries begin and end.
struct Part {
  std::uint32_t row = 0;
  std::shared_ptr<ReadableFile> file;
  std::int64_t begin = 0;  // nominal; the part begins at NextSureStart(begin)
  std::int64_t end = 0;    // nominal; the file's size for its last part
  bool first = false;      // the file's first part: it begins at 0
  bool last = false;

  // Under the queue's mutex.
  std::deque<std::unique_ptr<EventBatch>> batches;
  std::size_t queued_bytes = 0;
  bool done = false;
  bool stopped = false;  // a stop request ended its scan
  ScanSeam seam;         // when done
};

// The parts in order, from the scanners to the worker. Any member may be
// called from any thread; each says whose it is.
class PartQueue {
 public:
  // What one part may hold queued before its scanner waits for the worker
  // (RunKnobs::part_budget_bytes 0).
  static constexpr std::size_t kPartBudget = 256u << 10;
  static constexpr std::size_t kBatchEvents = 64;
  // Parts out at once, scanned or waiting for the worker. One part slower
  // than the rest (its thread preempted, its file not cached) would soon
  // keep every other scanner waiting behind it if only two a thread were
  // out: eight gained 10% on a warm cache over 125 files. What they hold is
  // bounded in bytes below.
  static constexpr int kPartsPerThread = 8;
  // What the parts may hold queued together before the scanners of all but
  // the first wait: two parts' budget a thread. The first part's scanner
  // does not wait for it: the worker takes from the first part, so a scanner
  // of a later part waits for it, never the other way round.
  static constexpr std::size_t kQueuedPartsPerThread = 2;

  PartQueue(const DicTable& table, FileSystem& fs, const std::atomic<std::int32_t>& run_flag,
            int threads, std::int64_t part_bytes, std::size_t part_budget)
      : table_(table),
        fs_(fs),
        run_flag_(run_flag),
        max_parts_out_(static_cast<std::size_t>(kPartsPerThread * threads)),
        part_budget_(part_budget),
        queue_budget_(static_cast<std::size_t>(threads) * kQueuedPartsPerThread * part_budget),
        part_bytes_(part_bytes) {}

  // Scanner: an empty batch to fill.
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

  // Scanner: the next part to scan, in run order; nullptr when every file
  // is handed out, a stop was requested or the worker takes no more. Waits
  // while many parts wait for the worker, or another scanner opens the next
  // file. A file is opened outside the lock: a slow open holds up only the
  // parts after it. A file that cannot be opened is skipped without a word;
  // after a stop request no further file is opened, as the plain loop tests
  // RunFlag before each file.
  Part* Take() ZEK_EXCLUDES(mu_) {
    mu_.Lock();
    for (;;) {
      ++scanners_waiting_;
      while (!gone_ && !exhausted_ && (parts_.size() >= max_parts_out_ || opening_)) {
        room_.Wait();
      }
      --scanners_waiting_;
      if (gone_ || exhausted_) break;
      if (current_ && next_begin_ < current_->size()) {
        Part* part = TakePart();
        mu_.Unlock();
        return part;
      }
      current_.reset();
      if (next_row_ >= table_.DicCount() || run_flag_.load() != 1) {
        exhausted_ = true;
        ready_.Signal();
        room_.SignalAll();
        break;
      }
      const std::int32_t row = next_row_++;
      opening_ = true;
      mu_.Unlock();
      // Nothing is hinted to the OS (posix_fadvise WILLNEED) here or for the
      // parts after: on a warm cache the hint walks every page of its range,
      // which made a search over 500 MB some 30% slower and one over a single
      // 376 MiB file several times slower (the part's hint was taken under
      // the lock); on a cold one the hint fills the cache on the caller's
      // time, and runs that hinted the files and parts ahead were slower than
      // runs that left it to the kernel's read-ahead of each file as it is
      // read. The scanners reading several files at once keep the disk busy.
      std::shared_ptr<ReadableFile> file =
          fs_.OpenFile(table_.rows[static_cast<std::size_t>(row)].path);
      mu_.Lock();
      opening_ = false;
      if (scanners_waiting_ > 0) room_.SignalAll();
      if (file) {
        current_ = std::move(file);
        current_row_ = static_cast<std::uint32_t>(row);
        next_begin_ = 0;
      }
    }
    mu_.Unlock();
    return nullptr;
  }

  // Scanner: hands a batch of `part` over, then waits while the part holds
  // its budget. False once the worker takes no more.
  bool Publish(Part* part, std::unique_ptr<EventBatch> batch) ZEK_EXCLUDES(mu_) {
    MutexLock lock(&mu_);
    if (gone_) return false;
    part->queued_bytes += batch->bytes();
    queued_bytes_ += batch->bytes();
    part->batches.push_back(std::move(batch));
    const bool head = !parts_.empty() && parts_.front().get() == part;
    // Waking a sleeping thread costs the waker more than a batch of cheap
    // calls: a waiting worker looks by itself every kWorkerLook, and is
    // woken only when much has piled up.
    if (head && worker_waits_ && part->batches.size() * kBatchEvents >= kWakeEvents) {
      ready_.Signal();
    }
    while (!gone_) {
      if (part->queued_bytes > part_budget_) {
        ++scanners_waiting_;
        room_.Wait();
        --scanners_waiting_;
      } else if (queued_bytes_ > queue_budget_ && parts_.front().get() != part) {
        ++queue_waiters_;
        queue_room_.Wait();
        --queue_waiters_;
      } else {
        break;
      }
    }
    return !gone_;
  }

  // Scanner: the part is scanned (or a stop ended its scan).
  void Done(Part* part, bool stopped, ScanSeam seam) ZEK_EXCLUDES(mu_) {
    MutexLock lock(&mu_);
    part->done = true;
    part->stopped = stopped;
    part->seam = std::move(seam);
    part->file.reset();
    if (worker_waits_ && !parts_.empty() && parts_.front().get() == part) ready_.Signal();
  }

  // Worker: the part after `replayed` (which it is done with), in order;
  // nullptr once every part was taken.
  Part* NextPart(Part* replayed) ZEK_EXCLUDES(mu_) {
    MutexLock lock(&mu_);
    if (replayed != nullptr) {
      parts_.pop_front();
      if (scanners_waiting_ > 0) room_.SignalAll();
      if (queue_waiters_ > 0) queue_room_.SignalAll();  // one of them may lead now
    }
    worker_waits_ = true;
    while (!exhausted_ && parts_.empty()) {
      ready_.WaitUntil(std::chrono::steady_clock::now() + kWorkerLook);
    }
    worker_waits_ = false;
    return parts_.empty() ? nullptr : parts_.front().get();
  }

  // Worker: the next batch of `part`, in order; nullptr once the part is
  // done and every batch was taken. The batch before is given back.
  std::unique_ptr<EventBatch> NextBatch(Part* part, std::unique_ptr<EventBatch> replayed)
      ZEK_EXCLUDES(mu_) {
    MutexLock lock(&mu_);
    if (replayed) {
      replayed->events.clear();
      replayed->text.clear();
      spare_.push_back(std::move(replayed));
    }
    worker_waits_ = true;
    while (!part->done && part->batches.empty()) {
      ready_.WaitUntil(std::chrono::steady_clock::now() + kWorkerLook);
    }
    worker_waits_ = false;
    if (part->batches.empty()) return nullptr;
    std::unique_ptr<EventBatch> batch = std::move(part->batches.front());
    part->batches.pop_front();
    const bool part_was_full = part->queued_bytes > part_budget_;
    const bool queue_was_high = queued_bytes_ > queue_budget_ / 2;
    part->queued_bytes -= batch->bytes();
    queued_bytes_ -= batch->bytes();
    // Scanners wait only while their part, or all parts together, are over
    // budget, so they are woken only when their part falls under it, or the
    // queue under half of it, and each kind apart: waking every scanner for
    // each batch taken made each of them take the lock again for nothing,
    // thousands of times a run (cheap with futexes, a wait of its own under
    // Windows' emulation), and so did waking those waiting for the queue
    // whenever it fell just under its budget (the desktop's search of 子
    // took 0.19 s instead of 0.14).
    if (scanners_waiting_ > 0 && part_was_full && part->queued_bytes <= part_budget_) {
      room_.SignalAll();
    }
    if (queue_waiters_ > 0 && queue_was_high && queued_bytes_ <= queue_budget_ / 2) {
      queue_room_.SignalAll();
    }
    return batch;
  }

  // Worker: it takes no more parts (a stop request ended its calls, or the
  // loop is over).
  void Abandon() ZEK_EXCLUDES(mu_) {
    MutexLock lock(&mu_);
    gone_ = true;
    room_.SignalAll();
    queue_room_.SignalAll();
  }

 private:
  static constexpr std::size_t kWakeEvents = 1024;
  static constexpr std::chrono::milliseconds kWorkerLook{2};

  // The next part of the current file.
  Part* TakePart() ZEK_REQUIRES(mu_) {
    auto part = std::make_unique<Part>();
    part->row = current_row_;
    part->file = current_;
    part->begin = next_begin_;
    part->first = next_begin_ == 0;
    const std::int64_t size = current_->size();
    part->end = size - next_begin_ > part_bytes_ ? next_begin_ + part_bytes_ : size;
    part->last = part->end == size;
    next_begin_ = part->end;
    Part* taken = part.get();
    parts_.push_back(std::move(part));
    return taken;
  }

  const DicTable& table_;
  FileSystem& fs_;
  const std::atomic<std::int32_t>& run_flag_;
  const std::size_t max_parts_out_;
  const std::size_t part_budget_;
  const std::size_t queue_budget_;
  const std::int64_t part_bytes_;

  Mutex mu_;
  CondVar ready_{&mu_};       // the worker waits for a part or a batch
  CondVar room_{&mu_};        // scanners wait for room
  CondVar queue_room_{&mu_};  // scanners of later parts wait for the queue
  std::deque<std::unique_ptr<Part>> parts_ ZEK_GUARDED_BY(mu_);  // taken, not yet replayed
  std::vector<std::unique_ptr<EventBatch>> spare_ ZEK_GUARDED_BY(mu_);
  std::int32_t next_row_ ZEK_GUARDED_BY(mu_) = 0;
  std::shared_ptr<ReadableFile> current_ ZEK_GUARDED_BY(mu_);
  std::uint32_t current_row_ ZEK_GUARDED_BY(mu_) = 0;
  std::int64_t next_begin_ ZEK_GUARDED_BY(mu_) = 0;
  std::size_t queued_bytes_ ZEK_GUARDED_BY(mu_) = 0;  // of every part
  int scanners_waiting_ ZEK_GUARDED_BY(mu_) = 0;      // on room_
  int queue_waiters_ ZEK_GUARDED_BY(mu_) = 0;         // on queue_room_
  bool opening_ ZEK_GUARDED_BY(mu_) = false;          // a scanner opens the next file
  bool exhausted_ ZEK_GUARDED_BY(mu_) = false;        // no part will be added
  bool gone_ ZEK_GUARDED_BY(mu_) = false;
  bool worker_waits_ ZEK_GUARDED_BY(mu_) = false;
};

// A scanner's ScanOutput for one part: the scan's calls, queued as events.
class PartOutput final : public ScanOutput {
 public:
  PartOutput(PartQueue& queue, Part* part, const std::atomic<std::int32_t>& run_flag)
      : ScanOutput(run_flag), queue_(queue), part_(part), batch_(queue.Spare()) {}

  void Progress(std::int64_t percentage) override {
    ScanEvent e;
    e.kind = ScanEvent::Kind::kProgress;
    e.percentage = percentage;
    Add(e);
  }
  void Result(std::string_view headword, std::int64_t entry_offset, FoundBy found) override {
    ScanEvent e;
    e.kind = ScanEvent::Kind::kResult;
    e.place = found.place;
    e.form = found.form;
    e.offset = static_cast<std::uint32_t>(entry_offset);
    e.text_begin = static_cast<std::uint32_t>(batch_->text.size());
    e.text_size = static_cast<std::uint32_t>(headword.size());
    batch_->text.append(headword);
    Add(e);
  }
  void CarriedResult(MatchPlace place) override {
    ScanEvent e;
    e.kind = ScanEvent::Kind::kCarriedResult;
    e.place = place;
    Add(e);
  }

  // Hands the batch in hand over; false once the worker takes no more.
  bool Flush() {
    if (batch_->events.empty()) return true;
    bool taken = queue_.Publish(part_, std::move(batch_));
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
      if (batch_->events.size() >= PartQueue::kBatchEvents ||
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

  PartQueue& queue_;
  Part* const part_;
  std::unique_ptr<EventBatch> batch_;
  bool untested_ = false;
  std::chrono::steady_clock::time_point first_untaken_;
};

// A scanning thread: parts in turn, until none is left.
void ScanParts(const ScanKey& key, const DicTable& table, const std::atomic<std::int32_t>& RunFlag,
               PartQueue& queue, std::size_t window_bytes) {
  std::vector<char> buffer;
  while (Part* part = queue.Take()) {
    ReadableFile& file = *part->file;
    const std::int64_t begin = part->first ? 0 : NextSureStart(file, part->begin);
    const std::int64_t end = part->last ? file.size() : NextSureStart(file, part->end);
    PartOutput out(queue, part, RunFlag);
    ScanSeam seam;
    const bool finished = ScanFileRange(key, file, begin, end, table.rows[part->row].size,
                                        part->first ? ScanStart::kFileStart : ScanStart::kInside,
                                        window_bytes, buffer, out, &seam);
    const bool handed = out.Flush();
    queue.Done(part, !finished || !handed, std::move(seam));
    if (!finished || !handed) break;
  }
}

}  // namespace

bool UseReadAhead(ReadAhead mode, int processors) {
  switch (mode) {
    case ReadAhead::kNever:
      return false;
    case ReadAhead::kAlways:
      return true;
    case ReadAhead::kAuto:
      break;
  }
  // On one processor the scanners would only take turns with the worker.
  return processors > 1;
}

int ScanThreads(const RunKnobs& knobs, int processors) {
  if (knobs.threads > 0) return knobs.threads;
  return std::min(processors, kMaxScanThreads);
}

bool ScanWithReadAhead(const ScanKey& key, const DicTable& table, FileSystem& fs, HostOutput& out,
                       std::atomic<std::int32_t>& RunFlag, Executor& executor,
                       const RunKnobs& knobs) {
  const int threads = ScanThreads(knobs, executor.Processors());
  const std::size_t window = knobs.window_bytes > 0 ? knobs.window_bytes
                             : threads == 1         ? kOneThreadWindowBytes
                                                    : kScanWindowBytes;
  const std::int64_t part_bytes = knobs.part_bytes > 0 ? knobs.part_bytes : kPartBytes;
  const std::size_t part_budget =
      knobs.part_budget_bytes > 0 ? knobs.part_budget_bytes : PartQueue::kPartBudget;
  PartQueue queue(table, fs, RunFlag, threads, part_bytes, part_budget);
  std::vector<std::unique_ptr<Executor::Thread>> scanners;
  for (int t = 0; t < threads; ++t) {
    std::unique_ptr<Executor::Thread> scanner =
        executor.Start([&key, &table, &RunFlag, &queue, window] {
          ScanParts(key, table, RunFlag, queue, window);
        });
    if (!scanner) break;
    scanners.push_back(std::move(scanner));
  }
  if (scanners.empty()) return false;

  // What the parts before tell the next one: the entry left open and the
  // percentage shown last in the file.
  bool open = false;
  std::string headword;
  std::int64_t entry_offset = 0;
  std::int64_t last_percentage = -1;
  bool stopped = false;
  Part* part = nullptr;
  while (!stopped && (part = queue.NextPart(part)) != nullptr) {
    if (part->first) {
      // As the plain loop, no file is begun after a stop request.
      if (RunFlag.load() != 1) break;
      open = false;
      last_percentage = -1;
    }
    out.SetRow(part->row, table.rows[part->row].path);
    bool called = false;  // a call was made since the last test
    std::unique_ptr<EventBatch> batch;
    while (!stopped && (batch = queue.NextBatch(part, std::move(batch))) != nullptr) {
      for (const ScanEvent& e : batch->events) {
        switch (e.kind) {
          case ScanEvent::Kind::kProgress:
            // A part's first step may repeat the last of the part before.
            if (e.percentage != last_percentage) {
              last_percentage = e.percentage;
              out.Progress(e.percentage);
              called = true;
            }
            break;
          case ScanEvent::Kind::kResult:
            out.Result(std::string_view(batch->text.data() + e.text_begin, e.text_size), e.offset,
                       FoundBy{e.form, e.place});
            called = true;
            break;
          case ScanEvent::Kind::kCarriedResult:
            if (open) {
              out.Result(headword, entry_offset, FoundBy{-1, e.place});
              open = false;
              called = true;
            }
            break;
        }
        if (e.test_after && called) {
          called = false;
          if (out.Stopped()) {
            stopped = true;
            break;
          }
        }
      }
    }
    if (stopped) break;
    // A part whose scan a stop ended was cut at a test the worker reaches
    // here: RunFlag is 0 by now.
    if (part->stopped && out.Stopped()) break;
    if (part->seam.closed) {
      open = part->seam.in_entry;
      headword = part->seam.headword;
      entry_offset = part->seam.entry_offset;
    }
  }
  queue.Abandon();
  scanners.clear();  // waits for each
  return true;
}

}  // namespace zek
