#include "frontend/result_sorter.h"

#include <algorithm>
#include <numeric>

#include "frontend/result_rows.h"
#include "frontend/result_store.h"
#include "frontend/sort_text_table.h"

namespace zek {
namespace {

// Rows one thread numbers in one go, and texts it makes keys of: small
// enough that a Reset waits little for the thread to let go (about 0.3 ms
// each), large enough that the lock is seldom taken.
constexpr std::size_t kChunkRows = 4096;
constexpr std::uint32_t kKeyTexts = 256;
// Below this many rows a sort is quick on one thread.
constexpr std::uint32_t kParallelRows = 65536;

std::uint64_t PrefixOf(const char* key, std::uint32_t size) {
  std::uint64_t prefix = 0;
  for (std::uint32_t i = 0; i < 8; ++i) {
    prefix = (prefix << 8) | (i < size ? static_cast<unsigned char>(key[i]) : 0u);
  }
  return prefix;
}

// Runs part(0) .. part(parts - 1) at once and returns when all are done.
using PartRunner = std::function<void(int parts, const std::function<void(int)>& part)>;

// Sorts `items` by `less`: the parts at once, then merged pairwise, the
// pairs of a round at once.
template <typename T, typename Less>
void SortInParts(std::vector<T>& items, int parts, const PartRunner& for_each_part,
                 const Less& less) {
  const std::size_t n = items.size();
  auto bound = [&](int i) {
    return n * static_cast<std::size_t>(i) / static_cast<std::size_t>(parts);
  };
  for_each_part(parts, [&](int i) {
    std::sort(items.begin() + static_cast<std::ptrdiff_t>(bound(i)),
              items.begin() + static_cast<std::ptrdiff_t>(bound(i + 1)), less);
  });
  for (int width = 1; width < parts; width *= 2) {
    int pairs = (parts + 2 * width - 1) / (2 * width);
    for_each_part(pairs, [&](int pair) {
      int first = pair * 2 * width;
      int middle = std::min(first + width, parts);
      int last = std::min(first + 2 * width, parts);
      if (middle == last) return;
      std::inplace_merge(items.begin() + static_cast<std::ptrdiff_t>(bound(first)),
                         items.begin() + static_cast<std::ptrdiff_t>(bound(middle)),
                         items.begin() + static_cast<std::ptrdiff_t>(bound(last)), less);
    });
  }
}

// A text's key with its first 8 bytes at hand, so that most comparisons
// read no key.
struct KeyItem {
  std::uint64_t prefix;
  const char* data;
  std::uint32_t size;
  std::uint32_t text;
};

// Sorts by key: by prefix first (the text's number breaks ties, which
// keeps the comparison cheap), then the items whose prefixes agree by their
// whole keys. Each part of that second step starts and ends at the start of
// a run; the bounds are found before any part sorts, since looking for them
// would read a run a neighbouring part is moving.
void SortByKey(std::vector<KeyItem>& items, int parts, const PartRunner& for_each_part) {
  SortInParts(items, parts, for_each_part, [](const KeyItem& a, const KeyItem& b) {
    return a.prefix != b.prefix ? a.prefix < b.prefix : a.text < b.text;
  });
  const auto n = static_cast<std::uint32_t>(items.size());
  auto run_start = [&](std::uint32_t i) {
    while (i > 0 && i < n && items[i].prefix == items[i - 1].prefix) ++i;
    return i;
  };
  std::vector<std::uint32_t> bounds(static_cast<std::size_t>(parts) + 1);
  for (int part = 0; part <= parts; ++part) {
    bounds[static_cast<std::size_t>(part)] =
        run_start(static_cast<std::uint32_t>(std::uint64_t{n} * part / parts));
  }
  for_each_part(parts, [&](int part) {
    std::uint32_t i = bounds[static_cast<std::size_t>(part)];
    const std::uint32_t end = bounds[static_cast<std::size_t>(part) + 1];
    while (i < end) {
      std::uint32_t j = i + 1;
      while (j < end && items[j].prefix == items[i].prefix) ++j;
      if (j - i > 1) {
        std::sort(items.begin() + i, items.begin() + j, [](const KeyItem& a, const KeyItem& b) {
          return std::string_view(a.data, a.size) < std::string_view(b.data, b.size);
        });
      }
      i = j;
    }
  });
}

bool KeyLess(const KeyItem& a, const KeyItem& b) {
  if (a.prefix != b.prefix) return a.prefix < b.prefix;
  return std::string_view(a.data, a.size) < std::string_view(b.data, b.size);
}

bool KeyEqual(const KeyItem& a, const KeyItem& b) {
  return a.prefix == b.prefix &&
         std::string_view(a.data, a.size) == std::string_view(b.data, b.size);
}

// The stable order of places 0 .. n-1 by rank_of(place) < ranks: for each
// new place the old one.
template <typename RankOf>
std::vector<std::uint32_t> CountingOrder(std::uint32_t n, std::uint32_t ranks,
                                         const RankOf& rank_of) {
  std::vector<std::uint32_t> rank(n);
  std::vector<std::uint32_t> start(static_cast<std::size_t>(ranks) + 1, 0);
  for (std::uint32_t p = 0; p < n; ++p) {
    rank[p] = rank_of(p);
    ++start[rank[p] + 1];
  }
  std::partial_sum(start.begin(), start.end(), start.begin());
  std::vector<std::uint32_t> places(n);
  for (std::uint32_t p = 0; p < n; ++p) places[start[rank[p]]++] = p;
  return places;
}

}  // namespace

int ResultSorter::DefaultThreads(int processors) { return std::clamp(processors / 4, 1, 4); }

ResultSorter::ResultSorter(CollatorFactory make_collator, std::function<void()> wake, int threads)
    : make_collator_(std::move(make_collator)),
      wake_(std::move(wake)),
      table_(std::make_unique<TextTable>()) {
  threads = std::max(threads, 1);
  for (int i = 0; i < threads; ++i) arenas_.push_back(std::make_unique<KeyArena>());
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this, i] { Run(i); });
}

ResultSorter::~ResultSorter() {
  {
    MutexLock lock(&mu_);
    stop_ = true;
  }
  cv_.SignalAll();
  for (std::thread& t : threads_) t.join();
}

void ResultSorter::Reset() {
  MutexLock lock(&mu_);
  ++generation_;
  chunks_.clear();
  key_work_.clear();
  jobs_.clear();
  finished_.clear();
  while (busy_ != 0) cv_.Wait();
  added_ = 0;
  numbered_ = 0;
  texts_ = 0;
  keyed_ = 0;
  keyed_beyond_.clear();
  paths_.clear();
  row_slots_.clear();
  text_slots_.clear();
  for (auto& arena : arenas_) arena->Clear();
  table_->Clear();
  next_text_ = 0;
  order_.clear();
  sorted_texts_.clear();
  text_rank_.clear();
  path_keys_.clear();
}

void ResultSorter::AddRows(const std::vector<RowRun>& runs) {
  {
    MutexLock lock(&mu_);
    for (const RowRun& run : runs) {
      for (std::size_t i = 0; i < run.count; i += kChunkRows) {
        auto n = static_cast<std::uint32_t>(std::min(kChunkRows, run.count - i));
        chunks_.push_back({added_, run.rows + i, n});
        added_ += n;
      }
    }
  }
  // One lock and one wake for all the runs of a first sort request (about
  // 550 for a million rows), not one each.
  cv_.SignalAll();
}

void ResultSorter::AddPath(std::string_view path) {
  MutexLock lock(&mu_);
  paths_.emplace_back(path);
}

void ResultSorter::RequestSort(int column, bool ascending) {
  {
    MutexLock lock(&mu_);
    jobs_.push_back({added_, column, ascending});
  }
  cv_.SignalAll();
}

bool ResultSorter::Pending() const {
  MutexLock lock(&mu_);
  return !jobs_.empty() || sorting_ || !finished_.empty();
}

bool ResultSorter::Finished() const {
  MutexLock lock(&mu_);
  return !finished_.empty();
}

std::optional<SortResult> ResultSorter::TakeFinished() {
  MutexLock lock(&mu_);
  if (finished_.empty()) return std::nullopt;
  SortResult result = std::move(finished_.front());
  finished_.pop_front();
  return result;
}

bool ResultSorter::JobReady(const Job& job) const {
  // Numbering stops at the front job's rows until it runs, so every text
  // numbered then is one of its rows'.
  return numbered_ >= job.rows && (job.column == kFileColumn || keyed_ == texts_);
}

void ResultSorter::Run(int index) {
  std::unique_ptr<Collator> collator = make_collator_();
  KeyArena& arena = *arenas_[static_cast<std::size_t>(index)];
  mu_.Lock();
  for (;;) {
    if (stop_) break;
    // A part of the sort under way first: the sort waits for it.
    if (TakePart()) continue;
    // A sort goes first once its rows are ready: it is what the user waits
    // for. Rows that came after it can wait.
    if (!sorting_ && !jobs_.empty() && JobReady(jobs_.front())) {
      Job job = jobs_.front();
      jobs_.pop_front();
      sorting_ = true;
      ++busy_;
      std::uint64_t generation = generation_;
      Snapshot snapshot;
      for (auto& slot : row_slots_) snapshot.row_slots.push_back(slot.get());
      for (auto& slot : text_slots_) snapshot.text_slots.push_back(slot.get());
      snapshot.texts = texts_;
      snapshot.paths = paths_;
      // Rows still arriving: a search runs, and a sort on every thread would
      // take processors from it. Its user waits for the search as much.
      job.parts = chunks_.empty() && key_work_.empty() && added_ >= kParallelRows
                      ? static_cast<int>(threads_.size())
                      : 1;
      // Rows held back for this sort can be numbered now, while it runs.
      if (!chunks_.empty()) cv_.SignalAll();
      mu_.Unlock();
      SortResult order = Sort(job, snapshot, *collator);
      mu_.Lock();
      sorting_ = false;
      --busy_;
      bool current = generation == generation_;
      if (current) finished_.push_back(std::move(order));
      cv_.SignalAll();
      if (current && wake_) {
        mu_.Unlock();
        wake_();
        mu_.Lock();
      }
      continue;
    }
    // Numbering keeps the other threads in keys to make, so it comes next.
    if (!numbering_ && !chunks_.empty() &&
        (jobs_.empty() || chunks_.front().first_id < jobs_.front().rows)) {
      Chunk chunk = chunks_.front();
      chunks_.pop_front();
      numbering_ = true;
      ++busy_;
      std::uint64_t generation = generation_;
      // Room for the chunk's rows and for as many new texts.
      while (row_slots_.size() * kSlotEntries < chunk.first_id + chunk.count) {
        row_slots_.push_back(std::make_unique<RowEntry[]>(kSlotEntries));
      }
      while (text_slots_.size() * kSlotEntries < next_text_ + chunk.count) {
        text_slots_.push_back(std::make_unique<TextEntry[]>(kSlotEntries));
      }
      std::vector<RowEntry*> row_slots;
      for (auto& slot : row_slots_) row_slots.push_back(slot.get());
      std::vector<TextEntry*> text_slots;
      for (auto& slot : text_slots_) text_slots.push_back(slot.get());
      const std::uint32_t first_text = next_text_;
      mu_.Unlock();
      Intern(chunk, row_slots.data(), text_slots.data());
      mu_.Lock();
      numbering_ = false;
      --busy_;
      bool news = generation != generation_;  // a Reset waits for this thread
      if (generation == generation_) {
        numbered_ += chunk.count;
        texts_ = next_text_;
        news = first_text < next_text_ || (!jobs_.empty() && numbered_ >= jobs_.front().rows);
        for (std::uint32_t t = first_text; t < next_text_;) {
          std::uint32_t slot_end = (t / kSlotEntries + 1) * kSlotEntries;
          std::uint32_t n = std::min({kKeyTexts, slot_end - t, next_text_ - t});
          key_work_.push_back({t, n, &text_slots[t / kSlotEntries][t % kSlotEntries]});
          t += n;
        }
      }
      // The others wait for keys to make or for a sort to run; this thread
      // goes on numbering by itself.
      if (news) cv_.SignalAll();
      continue;
    }
    if (!key_work_.empty()) {
      KeyWork work = key_work_.front();
      key_work_.pop_front();
      ++busy_;
      std::uint64_t generation = generation_;
      mu_.Unlock();
      MakeKeys(work, arena, *collator);
      mu_.Lock();
      --busy_;
      if (generation == generation_) {
        keyed_beyond_[work.first_text] = work.first_text + work.count;
        for (auto it = keyed_beyond_.begin(); it != keyed_beyond_.end() && it->first == keyed_;
             it = keyed_beyond_.erase(it)) {
          keyed_ = it->second;
        }
      }
      cv_.SignalAll();
      continue;
    }
    cv_.Wait();
  }
  mu_.Unlock();
}

bool ResultSorter::TakePart() {
  if (round_.part == nullptr || round_.next == round_.parts) return false;
  const std::function<void(int)>& part = *round_.part;
  const int i = round_.next++;
  mu_.Unlock();
  part(i);
  mu_.Lock();
  if (--round_.left == 0) cv_.SignalAll();
  return true;
}

void ResultSorter::RunParts(int parts, const std::function<void(int)>& part) {
  if (parts == 1) {
    part(0);
    return;
  }
  MutexLock lock(&mu_);
  round_ = {&part, parts, 0, parts};
  // The others take parts as they come free; this thread takes its own
  // share, and the rest if they are busy numbering or keying.
  cv_.SignalAll();
  while (TakePart()) {
  }
  while (round_.left > 0) cv_.Wait();
  round_ = Round();
}

void ResultSorter::Intern(const Chunk& chunk, RowEntry* const* row_slots,
                          TextEntry* const* text_slots) {
  // Texts and hashes first, then the look-ups, each slot fetched
  // kAhead * 2 rows ahead and its text kAhead rows ahead: the table and the
  // texts are far larger than a cache, and with look-ups that waited for
  // each in turn 1.1 million rows took 0.5 s to number, not 0.1 s.
  constexpr std::uint32_t kAhead = 8;
  std::vector<std::string_view>& texts = scratch_texts_;
  std::vector<std::size_t>& hashes = scratch_hashes_;
  texts.resize(chunk.count);
  hashes.resize(chunk.count);
  for (std::uint32_t i = 0; i < chunk.count; ++i) {
    texts[i] = ListTextCp932(chunk.rows[i].headword);
    hashes[i] = TextTable::Hash(texts[i]);
  }
  table_->Reserve(chunk.count);
  for (std::uint32_t i = 0; i < std::min(chunk.count, 2 * kAhead); ++i) {
    table_->PrefetchSlot(hashes[i]);
  }
  for (std::uint32_t i = 0; i < chunk.count; ++i) {
    if (i + 2 * kAhead < chunk.count) table_->PrefetchSlot(hashes[i + 2 * kAhead]);
    if (i + kAhead < chunk.count) table_->PrefetchText(hashes[i + kAhead]);
    bool added = false;
    std::uint32_t number = table_->Find(texts[i], hashes[i], next_text_, added);
    if (added) {
      TextEntry& e = text_slots[number / kSlotEntries][number % kSlotEntries];
      e.text = texts[i].data();
      e.size = static_cast<std::uint32_t>(texts[i].size());
      ++next_text_;
    }
    std::uint32_t id = chunk.first_id + i;
    row_slots[id / kSlotEntries][id % kSlotEntries] = {number, chunk.rows[i].dic_row};
  }
}

void ResultSorter::MakeKeys(const KeyWork& work, KeyArena& arena, const Collator& collator) {
  for (std::uint32_t i = 0; i < work.count; ++i) {
    TextEntry& e = work.texts[i];
    std::string key =
        collator.SortKey(std::string_view(e.text, e.size), Collator::Text::kDictionary);
    e.key = arena.Store(key);
    e.key_size = static_cast<std::uint32_t>(key.size());
  }
}

std::uint32_t ResultSorter::RankTexts(const Job& job, const Snapshot& snapshot) {
  auto item_of = [&snapshot](std::uint32_t t) {
    const TextEntry& e = snapshot.text_slots[t / kSlotEntries][t % kSlotEntries];
    return KeyItem{PrefixOf(e.key, e.key_size), e.key, e.key_size, t};
  };
  const auto sorted = static_cast<std::uint32_t>(sorted_texts_.size());
  if (sorted < snapshot.texts) {
    // The texts new since the last sort, sorted, then merged into the ones
    // sorted before.
    std::vector<KeyItem> fresh;
    fresh.reserve(snapshot.texts - sorted);
    for (std::uint32_t t = sorted; t < snapshot.texts; ++t) fresh.push_back(item_of(t));
    SortByKey(fresh, job.parts,
              [this](int parts, const std::function<void(int)>& part) { RunParts(parts, part); });
    std::vector<KeyItem> all;
    if (sorted_texts_.empty()) {
      all = std::move(fresh);
    } else {
      all.reserve(snapshot.texts);
      std::size_t f = 0;
      for (std::uint32_t t : sorted_texts_) {
        KeyItem old = item_of(t);
        while (f < fresh.size() && KeyLess(fresh[f], old)) all.push_back(fresh[f++]);
        all.push_back(old);
      }
      all.insert(all.end(), fresh.begin() + static_cast<std::ptrdiff_t>(f), fresh.end());
    }
    sorted_texts_.resize(all.size());
    text_rank_.assign(snapshot.texts, 0);
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (i > 0 && !KeyEqual(all[i], all[i - 1])) ++rank;
      sorted_texts_[i] = all[i].text;
      text_rank_[all[i].text] = rank;
    }
  }
  return sorted_texts_.empty() ? 0 : text_rank_[sorted_texts_.back()] + 1;
}

std::uint32_t ResultSorter::RankPaths(const Snapshot& snapshot, const Collator& collator) {
  while (path_keys_.size() < snapshot.paths.size()) {
    path_keys_.push_back(
        collator.SortKey(snapshot.paths[path_keys_.size()], Collator::Text::kOsName));
  }
  return static_cast<std::uint32_t>(path_keys_.size());
}

SortResult ResultSorter::Sort(const Job& job, const Snapshot& snapshot, const Collator& collator) {
  const std::uint32_t n = job.rows;
  // The order the sorts before left, then the rows added since.
  std::vector<std::uint32_t> ids = order_;
  ids.reserve(n);
  for (auto id = static_cast<std::uint32_t>(ids.size()); id < n; ++id) ids.push_back(id);
  auto row_of = [&snapshot](std::uint32_t id) -> const RowEntry& {
    return snapshot.row_slots[id / kSlotEntries][id % kSlotEntries];
  };

  std::vector<std::uint32_t> places;
  if (job.column == kFileColumn) {
    // One key per file; equal keys share a rank, and an unknown file ranks
    // first, as an empty path would.
    const std::uint32_t files = RankPaths(snapshot, collator);
    std::vector<std::uint32_t> by_key(files);
    std::iota(by_key.begin(), by_key.end(), 0u);
    std::stable_sort(by_key.begin(), by_key.end(), [this](std::uint32_t a, std::uint32_t b) {
      return path_keys_[a] < path_keys_[b];
    });
    std::vector<std::uint32_t> rank(files, 0);
    std::uint32_t r = 1;
    for (std::size_t i = 0; i < by_key.size(); ++i) {
      if (i > 0 && path_keys_[by_key[i]] != path_keys_[by_key[i - 1]]) ++r;
      rank[by_key[i]] = r;
    }
    const std::uint32_t ranks = r + 1;
    places = CountingOrder(n, ranks, [&](std::uint32_t p) {
      std::uint32_t dic_row = row_of(ids[p]).dic_row;
      std::uint32_t k = dic_row < files ? rank[dic_row] : 0;
      return job.ascending ? k : ranks - 1 - k;
    });
  } else {
    const std::uint32_t ranks = RankTexts(job, snapshot);
    places = CountingOrder(n, ranks, [&](std::uint32_t p) {
      std::uint32_t k = text_rank_[row_of(ids[p]).text];
      return job.ascending ? k : ranks - 1 - k;
    });
  }

  // The window gets the new order whole and, for its few remembered places
  // (selection, current row), where each old place went: nothing on its
  // thread is proportional to the rows.
  SortResult result;
  result.rows.resize(n);
  result.new_place.resize(n);
  for (std::uint32_t p = 0; p < n; ++p) {
    result.rows[p] = ids[places[p]];
    result.new_place[places[p]] = p;
  }
  order_ = result.rows;
  return result;
}

}  // namespace zek
