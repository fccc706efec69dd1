#include "core/search/search_run.h"

#include <array>
#include <chrono>
#include <cinttypes>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/dictionary/dic_file.h"
#include "core/dictionary/dic_format.h"
#include "core/dictionary/dic_table.h"
#include "core/dictionary/line_cursor.h"
#include "core/search/find_text.h"
#include "core/search/fold_text.h"
#include "core/search/messages.h"
#include "core/search/search_host.h"
#include "core/text/bytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zek {
namespace {

constexpr std::int64_t kNoOffset = -1;
constexpr std::size_t kStatusCapacity = 520;

// The status line's progress text for a percentage of one row's file.
void FormatProgress(char (&status)[kStatusCapacity], std::int64_t percentage, std::string_view path,
                    std::uint32_t row, std::int32_t dic_count) {
  std::snprintf(status, sizeof status, "%3" PRId64 "%% %.*s[%" PRIu32 "/%" PRId32 "]", percentage,
                static_cast<int>(path.size()), path.data(), row + 1, dic_count);
}

// Where a scan's progress steps and results go, and how it learns of a stop:
// straight to the host here; into a queue for the worker in ReadAheadOutput.
class HostOutput {
 public:
  explicit HostOutput(const ScanParams& p) : p_(p) {}
  void Progress(std::int64_t percentage) {
    char status[kStatusCapacity];
    FormatProgress(status, percentage, p_.path, p_.row, p_.dic_count);
    p_.host->SetStatusText(status);
    p_.host->Repaint();
  }
  void Result(std::string_view headword, std::int64_t entry_offset) {
    p_.host->AddResult(headword, p_.row, static_cast<std::uint32_t>(entry_offset));
  }
  bool Stopped() { return p_.run_flag->load(std::memory_order_relaxed) != 1; }

 private:
  const ScanParams& p_;
};

template <typename Output>
class Scanner {
 public:
  Scanner(const ScanParams& p, const DicFile& file, Output& out)
      : p_(p), out_(out), data_(file.data), size_(file.size) {}

  static bool IsAscii(std::string_view text) {
    const char* p = text.data();
    std::size_t n = text.size();
    std::uint64_t any = 0;
    for (; n >= 8; p += 8, n -= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      any |= word;
    }
    for (; n > 0; ++p, --n) any |= static_cast<unsigned char>(*p);
    return (any & 0x8080808080808080ull) == 0;
  }

  bool Run() {
    if (size_ <= 0) return !Stopped();
    key_has_high_byte_ = !IsAscii(p_.key);
    if (p_.method == ScanMethod::kAuto) {
      needle_ = RequiredBytes(p_.key, p_.fzy);
      if (p_.fzy && needle_.empty()) have_byte_filter_ = CachedByteFilter(p_.key, byte_filter_);
#if defined(__SSE2__)
      filter_count_ = 0;
      for (int b = 0; b < 256; ++b) {
        if (!byte_filter_[static_cast<std::size_t>(b)]) continue;
        if (filter_count_ < kMaxVectorFilter)
          filter_bytes_[filter_count_] = _mm_set1_epi8(static_cast<char>(b));
        ++filter_count_;
      }
#endif
    }
    if (!p_.txt && !p_.lnk && p_.method == ScanMethod::kAuto) {
      if (!needle_.empty()) return ScanHeadwordsByNeedle();
      return ScanHeadwords();
    }
    return ScanLines();
  }

 private:
  enum class State { kOutside, kInEntry };

  bool Stopped() { return out_.Stopped(); }

  std::string_view TextOf(const Delivery& d) const {
    return std::string_view(data_ + d.start, static_cast<std::size_t>(d.text_end - d.start));
  }

  // The progress step at a headword line.
  void Progress(std::int64_t offset) {
    std::int64_t percentage =
        p_.recorded_size == 0 ? 100 : offset * 100 / static_cast<std::int64_t>(p_.recorded_size);
    if (percentage == last_percentage_) return;
    last_percentage_ = percentage;
    out_.Progress(percentage);
  }

  // The first offset whose percentage differs from the last one shown.
  std::int64_t NextProgressThreshold() const {
    if (last_percentage_ < 0) return 0;
    if (p_.recorded_size == 0) return kNoOffset;  // always 100
    std::int64_t s = p_.recorded_size;
    return ((last_percentage_ + 1) * s + 99) / 100;
  }

  // Bytes that every text matching `key` holds as they stand. Without fuzzy
  // folding that is the key itself. With it, a character with a lead byte in
  // the folded key can only come from that same character unfolded (no
  // mapping yields a double-byte character), so the longest run of such
  // characters must stand in the raw text. Empty when nothing is required.
  static std::string_view RequiredBytes(std::string_view key, bool fuzzy) {
    if (!fuzzy) return key;
    std::size_t best = 0, best_len = 0, run = 0, run_len = 0, i = 0;
    while (i < key.size()) {
      if (IsLeadByte(static_cast<unsigned char>(key[i])) && i + 1 < key.size()) {
        if (run_len == 0) run = i;
        run_len += 2;
        if (run_len > best_len) {
          best = run;
          best_len = run_len;
        }
        i += 2;
      } else {
        run_len = 0;
        i += 1;
      }
    }
    return key.substr(best, best_len);
  }

  // With fuzzy folding and no required bytes: a set of bytes of which every
  // matching raw text holds at least one. Each one-byte character c of the
  // folded key comes from a unit whose folding writes c: the byte c itself
  // (alone or before a half-width mark), a byte that folds to c (a lower-case
  // letter, ｰ), or a mapped double-byte character with lead 0x81-0x83, which
  // is then present with its trail byte. The character of the key with the
  // fewest such bytes is taken. False when no character gives a set.
  static bool MakeByteFilter(std::string_view key, std::array<bool, 256>& filter) {
    std::size_t best_count = 257;
    std::size_t i = 0;
    while (i < key.size()) {
      const unsigned char c = static_cast<unsigned char>(key[i]);
      if (IsLeadByte(c)) {
        i += 2;
        continue;
      }
      i += 1;
      std::array<bool, 256> set{};
      set[c] = true;
      for (int x = 0; x < 256; ++x) {
        if (!IsLeadByte(static_cast<unsigned char>(x)) &&
            FoldUnit(static_cast<std::uint16_t>(x)) == c) {
          set[static_cast<std::size_t>(x)] = true;
        }
      }
      for (int u = 0x8100; u <= 0x83FF; ++u) {
        const std::uint16_t r = FoldUnit(static_cast<std::uint16_t>(u));
        const unsigned hi = r >> 8, lo = r & 0xFF;
        const bool writes_c =
            r <= 0xFF ? lo == c
                      : !IsLeadByte(static_cast<unsigned char>(hi)) && (hi == c || lo == c);
        if (writes_c) set[static_cast<std::size_t>(u & 0xFF)] = true;
      }
      std::size_t count = 0;
      for (bool b : set) count += b ? 1 : 0;
      if (count < best_count) {
        best_count = count;
        filter = set;
      }
    }
    return best_count <= 256;
  }

  // A run scans every file with one key: the filter is made once per thread
  // and key, not once per file (it folds some thousand units to find it).
  static bool CachedByteFilter(std::string_view key, std::array<bool, 256>& filter) {
    struct Cache {
      std::string key;
      bool made = false;
      bool have = false;
      std::array<bool, 256> filter{};
    };
    thread_local Cache cache;
    if (!cache.made || cache.key != key) {
      cache.key.assign(key.data(), key.size());
      cache.filter = {};
      cache.have = MakeByteFilter(key, cache.filter);
      cache.made = true;
    }
    filter = cache.filter;
    return cache.have;
  }

  bool PassesByteFilter(std::string_view raw) const {
    if (!have_byte_filter_) return true;
    const char* p = raw.data();
    const char* end = p + raw.size();
#if defined(__SSE2__)
    if (filter_count_ <= kMaxVectorFilter) {
      for (; end - p >= 16; p += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i any = _mm_setzero_si128();
        for (int k = 0; k < filter_count_; ++k) {
          any = _mm_or_si128(any, _mm_cmpeq_epi8(v, filter_bytes_[k]));
        }
        if (_mm_movemask_epi8(any) != 0) return true;
      }
    }
#endif
    for (; p < end; ++p) {
      if (byte_filter_[static_cast<unsigned char>(*p)]) return true;
    }
    return false;
  }

  // Whether the text [begin, end) of the file holds the required bytes. The
  // next occurrence is remembered, so the file is searched once, front to back.
  bool MayMatch(std::int64_t begin, std::int64_t end) {
    if (needle_.empty()) return true;
    const std::int64_t m = static_cast<std::int64_t>(needle_.size());
    // A text too short to hold them (a body line of 8 bytes or fewer begins
    // past its own end) must not move the search ahead of later lines.
    if (begin + m > end) return false;
    if (next_hit_ != kNoOffset && next_hit_ < begin) next_hit_ = kUnknown;
    if (next_hit_ == kUnknown) {
      const char* hit = begin + m <= size_
                            ? FindBytes(data_ + begin, static_cast<std::size_t>(size_ - begin),
                                        needle_.data(), needle_.size())
                            : nullptr;
      next_hit_ = hit == nullptr ? kNoOffset : hit - data_;
    }
    return next_hit_ != kNoOffset && next_hit_ + m <= end;
  }

  bool Matches(std::string_view raw, bool cut_suffix) {
    // ASCII folds to ASCII, so a key with a byte of 0x80 or more can never be
    // found in a text without one (such as most glosses).
    if (key_has_high_byte_ && IsAscii(raw)) return false;
    if (!PassesByteFilter(raw)) return false;
    if (cut_suffix) {
      std::size_t suffix = FindTextIn(raw, " (");
      if (suffix != std::string_view::npos) {
        // Everything from the raw " (" on folds to a text that starts with
        // " (" (the space and the parenthesis are units of their own), so
        // the cut falls at or before it: only the part in front is folded.
        std::string_view front = raw.substr(0, suffix);
        if (p_.fzy) front = std::string_view(folded_, FoldSpan(folded_, front));
        return MatchBeforeCut(front, p_.key, true);
      }
    }
    std::string_view folded = raw;
    if (p_.fzy) folded = std::string_view(folded_, FoldSpan(folded_, raw));
    return FindTextIn(folded, p_.key) != std::string_view::npos;
  }

  void Report(std::string_view headword, std::int64_t entry_offset) {
    out_.Result(headword, entry_offset);
  }

  // The plain walk: every delivery in turn, the rules in their order.
  bool ScanLines() {
    State state = State::kOutside;
    std::string_view headword;
    std::int64_t entry_offset = 0;
    std::int64_t pos = 0;
    while (pos < size_) {
      Delivery d = NextDelivery(data_, size_, pos);
      std::string_view line = TextOf(d);
      switch (ClassifyLine(line)) {
        case LineKind::kHeadword:
          Progress(d.start);
          headword = HeadwordOf(line);
          state = State::kInEntry;
          entry_offset = d.start;
          if (MayMatch(d.start + 1, d.text_end) && Matches(headword, true)) {
            Report(headword, entry_offset);
            state = State::kOutside;
          }
          break;
        case LineKind::kOther:
          state = State::kOutside;
          break;
        case LineKind::kLink:
          if (state == State::kInEntry && p_.lnk) {
            if (MayMatch(d.start + kLinkTargetStart, d.text_end) &&
                Matches(LinkTargetOf(line), true)) {
              Report(headword, entry_offset);
              state = State::kOutside;
            }
            break;
          }
          [[fallthrough]];
        case LineKind::kBody:
          if (state == State::kInEntry && p_.txt &&
              MayMatch(d.start + static_cast<std::int64_t>(kBodyTextStart), d.text_end) &&
              Matches(BodyTextOf(line), false)) {
            Report(headword, entry_offset);
            state = State::kOutside;
          }
          break;
      }
      pos = d.next;
      if (Stopped()) return false;
    }
    return true;
  }

  // The first headword delivery that starts at or after `from`. Headword
  // lines are found by their "#" and kept only where a delivery begins.
  std::int64_t NextHeadword(std::int64_t from, std::int64_t& anchor) const {
    while (from >= 0 && from < size_) {
      const void* hash = std::memchr(data_ + from, '#', static_cast<std::size_t>(size_ - from));
      if (hash == nullptr) return kNoOffset;
      std::int64_t at = static_cast<const char*>(hash) - data_;
      // Right after a line break a delivery always begins; only a "#" inside
      // a line needs the piece arithmetic of an overlong line.
      if (at == 0 || data_[at - 1] == '\n' || data_[at - 1] == '\r') {
        anchor = at;
        return at;
      }
      std::int64_t start = DeliveryContaining(data_, anchor, at);
      anchor = start;
      if (start == at) return at;
      from = at + 1;
    }
    return kNoOffset;
  }

  // Headwords only: every headword delivery in turn, nothing else read.
  bool ScanHeadwords() {
    std::int64_t anchor = 0;
    for (std::int64_t at = NextHeadword(0, anchor); at != kNoOffset;) {
      Delivery d = NextDelivery(data_, size_, at);
      Progress(at);
      std::string_view headword = HeadwordOf(TextOf(d));
      if (Matches(headword, true)) Report(headword, at);
      if (Stopped()) return false;
      at = NextHeadword(d.next, anchor);
    }
    return true;
  }

  // Headwords only, with required bytes: only headwords that hold them can
  // match. Jump from one occurrence to the next and interleave the progress
  // steps, which fall on other headword lines, in file order.
  bool ScanHeadwordsByNeedle() {
    std::int64_t progress_anchor = 0;
    std::int64_t next_progress = NextHeadword(0, progress_anchor);
    // Shows the progress steps of the headword lines up to `limit`. A stop
    // requested during them ends the scan after that line; at `limit` itself
    // that is the line in hand, which is finished (and tested) first.
    auto progress_up_to = [&](std::int64_t limit) {
      while (next_progress != kNoOffset && (limit == kNoOffset || next_progress <= limit)) {
        Progress(next_progress);
        if (next_progress != limit && Stopped()) return false;
        std::int64_t threshold = NextProgressThreshold();
        if (threshold == kNoOffset) {
          next_progress = kNoOffset;
          break;
        }
        next_progress = NextHeadword(threshold > next_progress ? threshold : next_progress + 1,
                                     progress_anchor);
      }
      return true;
    };

    std::int64_t hit_anchor = 0;
    std::int64_t from = 0;
    while (from < size_) {
      const char* hit = FindBytes(data_ + from, static_cast<std::size_t>(size_ - from),
                                  needle_.data(), needle_.size());
      if (hit == nullptr) break;
      std::int64_t start = DeliveryContaining(data_, hit_anchor, hit - data_);
      hit_anchor = start;
      Delivery d = NextDelivery(data_, size_, start);
      if (data_[start] == '#') {
        std::string_view headword = HeadwordOf(TextOf(d));
        if (Matches(headword, true)) {
          if (!progress_up_to(start)) return false;
          Report(headword, start);
        }
      }
      if (Stopped()) return false;
      from = d.next;
    }
    return progress_up_to(kNoOffset);
  }

  const ScanParams& p_;
  Output& out_;
  const char* data_;
  std::int64_t size_;
  std::int64_t last_percentage_ = -1;
  std::string_view needle_;
  bool key_has_high_byte_ = false;
  bool have_byte_filter_ = false;
  std::array<bool, 256> byte_filter_{};
#if defined(__SSE2__)
  static constexpr int kMaxVectorFilter = 8;
  int filter_count_ = 0;
  __m128i filter_bytes_[kMaxVectorFilter];
#endif
  static constexpr std::int64_t kUnknown = -2;
  std::int64_t next_hit_ = kUnknown;
  char folded_[kLineCapacity];
};

// Read-ahead. The host's calls are synchronous: on the desktop each progress
// step waits for the window to show and paint it, and a plain run would read
// and scan nothing meanwhile. So a reader thread opens and scans the files
// ahead of the worker and queues what the scan would have told the host; the
// worker makes those calls, in the same order, and tests RunFlag at the same
// points (each call that the plain run follows with a test is marked). As
// RunFlag only goes from 1 to 0 during the file loop, the worker stops after
// the same call the plain run would have stopped after, and whatever the
// reader found beyond it is dropped. The reader stops at its own next test.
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

class ReadAheadQueue {
 public:
  // How far the reader may run ahead of the worker. Enough to cover the
  // opening of the next file while the worker still has calls to make, small
  // enough that a stop never waits for much.
  static constexpr std::size_t kMaxQueuedEvents = 8192;
  static constexpr std::size_t kMaxQueuedText = 1u << 20;
  static constexpr std::size_t kMaxQueuedBatches = 256;

  // Reader: an empty batch to fill.
  std::unique_ptr<EventBatch> Spare() {
    std::lock_guard<std::mutex> lock(mu_);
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
  bool Publish(std::unique_ptr<EventBatch> batch) {
    std::unique_lock<std::mutex> lock(mu_);
    reader_waits_ = true;
    room_.wait(lock, [&] {
      return gone_ || (queued_events_ < kMaxQueuedEvents && queued_text_ < kMaxQueuedText &&
                       full_.size() < kMaxQueuedBatches);
    });
    reader_waits_ = false;
    if (gone_) return false;
    queued_events_ += batch->events.size();
    queued_text_ += batch->text.size();
    full_.push_back(std::move(batch));
    // Waking a sleeping thread costs the waker more than a batch of cheap
    // calls: a waiting worker looks by itself every kWorkerLook, and is
    // woken only when much has piled up.
    if (worker_waits_ && queued_events_ >= kWakeEvents) ready_.notify_one();
    return true;
  }

  // Reader: waits until the worker has made every call queued so far. False
  // once the worker has stopped taking batches.
  bool WaitUntilDrained() {
    std::unique_lock<std::mutex> lock(mu_);
    reader_waits_ = true;
    room_.wait(lock, [&] { return gone_ || (full_.empty() && !in_hand_); });
    reader_waits_ = false;
    return !gone_;
  }

  // Reader: no more batches.
  void Finish() {
    std::lock_guard<std::mutex> lock(mu_);
    finished_ = true;
    if (worker_waits_) ready_.notify_one();
  }

  // Worker: the next batch, in order; nullptr once the reader has finished
  // and everything it queued was taken. The batch before is given back.
  std::unique_ptr<EventBatch> Next(std::unique_ptr<EventBatch> done) {
    std::unique_lock<std::mutex> lock(mu_);
    if (done) {
      done->events.clear();
      done->text.clear();
      spare_.push_back(std::move(done));
    }
    in_hand_ = false;
    if (reader_waits_) room_.notify_one();
    worker_waits_ = true;
    while (!finished_ && full_.empty()) ready_.wait_for(lock, kWorkerLook);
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
  void Abandon() {
    std::lock_guard<std::mutex> lock(mu_);
    gone_ = true;
    room_.notify_all();
  }

  static constexpr std::size_t kBatchEvents = 64;
  static constexpr std::size_t kWakeEvents = 1024;
  static constexpr std::chrono::milliseconds kWorkerLook{2};

 private:
  std::mutex mu_;
  std::condition_variable ready_;  // the worker waits for a batch
  std::condition_variable room_;   // the reader waits for room or a drained queue
  std::deque<std::unique_ptr<EventBatch>> full_;
  std::vector<std::unique_ptr<EventBatch>> spare_;
  std::size_t queued_events_ = 0;
  std::size_t queued_text_ = 0;
  bool in_hand_ = false;  // the worker is making the calls of a batch
  bool finished_ = false;
  bool gone_ = false;
  bool worker_waits_ = false;
  bool reader_waits_ = false;
};

// The reader's Output: the scan's calls, queued as events.
class ReadAheadOutput {
 public:
  ReadAheadOutput(ReadAheadQueue& queue, const std::atomic<std::int32_t>& run_flag)
      : queue_(queue), run_flag_(run_flag), batch_(queue.Spare()) {}

  void set_row(std::uint32_t row) { row_ = row; }

  void Progress(std::int64_t percentage) {
    ScanEvent e;
    e.kind = ScanEvent::Kind::kProgress;
    e.row = row_;
    e.percentage = percentage;
    Add(e);
  }
  void Result(std::string_view headword, std::int64_t entry_offset) {
    ScanEvent e;
    e.kind = ScanEvent::Kind::kResult;
    e.row = row_;
    e.offset = static_cast<std::uint32_t>(entry_offset);
    e.text_begin = static_cast<std::uint32_t>(batch_->text.size());
    e.text_size = static_cast<std::uint32_t>(headword.size());
    batch_->text.append(headword);
    Add(e);
  }
  // A test of RunFlag in the plain run. A batch is handed over only here,
  // so it always ends where the plain run tests.
  bool Stopped() {
    if (untested_) {
      untested_ = false;
      batch_->events.back().test_after = true;
      if (batch_->events.size() >= ReadAheadQueue::kBatchEvents ||
          std::chrono::steady_clock::now() - first_untaken_ >= kBatchAge) {
        if (!Flush()) return true;
      }
    } else if (!batch_->events.empty() && ++quiet_tests_ == kTestsPerClockLook) {
      // Few calls and many lines: the batch in hand must not wait for long.
      quiet_tests_ = 0;
      if (std::chrono::steady_clock::now() - first_untaken_ >= kBatchAge && !Flush()) return true;
    }
    return run_flag_.load(std::memory_order_relaxed) != 1;
  }

  // Hands the batch in hand over; false once the worker takes no more.
  bool Flush() {
    if (batch_->events.empty()) return true;
    quiet_tests_ = 0;
    bool taken = queue_.Publish(std::move(batch_));
    batch_ = queue_.Spare();
    return taken;
  }

 private:
  static constexpr auto kBatchAge = std::chrono::milliseconds(1);
  static constexpr int kTestsPerClockLook = 4096;

  void Add(const ScanEvent& e) {
    if (batch_->events.empty()) first_untaken_ = std::chrono::steady_clock::now();
    batch_->events.push_back(e);
    untested_ = true;
  }

  ReadAheadQueue& queue_;
  const std::atomic<std::int32_t>& run_flag_;
  std::unique_ptr<EventBatch> batch_;
  std::uint32_t row_ = 0;
  bool untested_ = false;
  int quiet_tests_ = 0;
  std::chrono::steady_clock::time_point first_untaken_;
};

// A file larger than this is opened only once the worker has caught up, so a
// stop request never waits for the reading of a large file it did not need.
constexpr std::uint32_t kReadAheadFileBytes = 64u << 20;

// Opens row i's file and points `params` at the row; nothing when the file
// cannot be opened (the row is then skipped without a word).
DicFilePtr OpenRow(const DicTable& table, std::int32_t i, FileSystem& fs, ScanParams& params) {
  const DicTableEntry& row = table.rows[static_cast<std::size_t>(i)];
  DicFilePtr file(DicOpen(row.path, fs));
  if (!file) return file;
  params.row = static_cast<std::uint32_t>(i);
  params.path = std::string_view(row.path);
  params.recorded_size = row.size;
  return file;
}

// The reader thread: the file loop of a plain run, into `queue`.
void ReadAheadLoop(const DicTable& table, FileSystem& fs, const ScanParams& base,
                   const std::atomic<std::int32_t>& RunFlag, ReadAheadQueue& queue) {
  ReadAheadOutput out(queue, RunFlag);
  ScanParams params = base;
  for (std::int32_t i = 0; i < table.DicCount(); ++i) {
    const DicTableEntry& row = table.rows[static_cast<std::size_t>(i)];
    // Opening may take a while (a slow disk, a large file): what the files
    // before gave goes to the worker first.
    if (!out.Flush()) break;
    if (row.size > kReadAheadFileBytes && !queue.WaitUntilDrained()) break;
    if (RunFlag.load() != 1) break;
    DicFilePtr file = OpenRow(table, i, fs, params);
    if (!file) continue;
    out.set_row(params.row);
    Scanner<ReadAheadOutput> scanner(params, *file, out);
    if (!scanner.Run()) break;
  }
  out.Flush();
  queue.Finish();
}

// The worker's side of a read-ahead run: the queued calls, made in order.
// False when the reader thread could not be started.
bool ScanWithReadAhead(const DicTable& table, FileSystem& fs, const ScanParams& params,
                       SearchHost& host, std::atomic<std::int32_t>& RunFlag) {
  ReadAheadQueue queue;
  std::thread reader;
  try {
    reader = std::thread(ReadAheadLoop, std::cref(table), std::ref(fs), std::cref(params),
                         std::cref(RunFlag), std::ref(queue));
  } catch (const std::system_error&) {
    return false;
  }
  char status[kStatusCapacity];
  bool stopped = false;
  std::unique_ptr<EventBatch> batch;
  while (!stopped && (batch = queue.Next(std::move(batch))) != nullptr) {
    for (const ScanEvent& e : batch->events) {
      if (e.kind == ScanEvent::Kind::kProgress) {
        FormatProgress(status, e.percentage, table.rows[e.row].path, e.row, params.dic_count);
        host.SetStatusText(status);
        host.Repaint();
      } else {
        host.AddResult(std::string_view(batch->text.data() + e.text_begin, e.text_size), e.row,
                       e.offset);
      }
      if (e.test_after && RunFlag.load() != 1) {
        stopped = true;
        break;
      }
    }
  }
  queue.Abandon();
  reader.join();
  return true;
}

void ScanInline(const DicTable& table, FileSystem& fs, ScanParams params) {
  for (std::int32_t i = 0; i < table.DicCount(); ++i) {
    if (params.run_flag->load() != 1) break;
    DicFilePtr file = OpenRow(table, i, fs, params);
    if (!file) continue;
    (void)ScanDictionary(params, *file);
  }
}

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

}  // namespace

bool ScanDictionary(const ScanParams& params, const DicFile& file) {
  HostOutput out(params);
  Scanner<HostOutput> scanner(params, file, out);
  return scanner.Run();
}

void SearchRun(const SearchJob& job, DicTable& table, FileSystem& fs, SearchHost& host,
               std::atomic<std::int32_t>& RunFlag, ScanMethod method, ReadAhead read_ahead) {
  RunFlag.store(1);
  host.EnableInputs(0);
  host.SetSearchCaption(kStopCaption);

  const Settings& settings = job.settings;
  char search_key[kLineCapacity];
  char term[kTermCapacity];
  CopyBounded(term, sizeof term,
              std::string_view(job.SearchTerm, strnlen(job.SearchTerm, kTermCapacity - 1)));
  FoldText(search_key, term, settings.Fzy != 0);

  RebuildResult rebuilt = RebuildDicTable(
      table, std::string_view(settings.DicDir, strnlen(settings.DicDir, kPathCapacity - 1)),
      std::string_view(settings.DicExt, strnlen(settings.DicExt, kExtCapacity - 1)), fs, &RunFlag);
  // A rebuild cut short by a stop found nothing worth reporting.
  if (rebuilt == RebuildResult::kDone && table.DicCount() == 0) host.ShowNoDictionaryMessage();

  ScanParams params;
  params.dic_count = table.DicCount();
  params.txt = settings.Txt == 1;
  params.lnk = settings.Lnk == 1;
  params.fzy = settings.Fzy != 0;
  params.key = search_key;
  params.host = &host;
  params.run_flag = &RunFlag;
  params.method = method;
  const bool read_ahead_done = table.DicCount() > 0 && RunFlag.load() == 1 &&
                               UseReadAhead(read_ahead) &&
                               ScanWithReadAhead(table, fs, params, host, RunFlag);
  if (!read_ahead_done) ScanInline(table, fs, params);

  host.EnableInputs(1);
  host.SetSearchCaption(kSearchCaption);
  RunFlag.store(0);
  host.ShowIdleText();
}

}  // namespace zek
