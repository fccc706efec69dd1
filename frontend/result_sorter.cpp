#include "frontend/result_sorter.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace zek {
namespace {

// Rows one thread takes in one go: small enough that a Reset waits little
// for the thread to let go, large enough that the lock is seldom taken.
constexpr std::size_t kWorkRows = 1024;
constexpr std::size_t kArenaBlock = std::size_t{1} << 20;
// Below this many rows a sort is quick on one thread.
constexpr std::uint32_t kParallelRows = 65536;

std::uint64_t PrefixOf(std::string_view key) {
  std::uint64_t prefix = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    prefix = (prefix << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  }
  return prefix;
}

// Runs part(0) .. part(parts - 1) at once, part 0 on the calling thread.
template <typename Part>
void ForEachPart(int parts, const Part& part) {
  std::vector<std::thread> helpers;
  for (int i = 1; i < parts; ++i) helpers.emplace_back([&part, i] { part(i); });
  part(0);
  for (std::thread& t : helpers) t.join();
}

// Sorts `items` by `less` (a total order): the parts each on a thread of
// their own, then merged pairwise, the pairs of a round at once.
template <typename T, typename Less>
void SortInParts(std::vector<T>& items, int parts, const Less& less) {
  const std::size_t n = items.size();
  auto bound = [&](int i) {
    return n * static_cast<std::size_t>(i) / static_cast<std::size_t>(parts);
  };
  ForEachPart(parts, [&](int i) {
    std::sort(items.begin() + static_cast<std::ptrdiff_t>(bound(i)),
              items.begin() + static_cast<std::ptrdiff_t>(bound(i + 1)), less);
  });
  for (int width = 1; width < parts; width *= 2) {
    int pairs = (parts + 2 * width - 1) / (2 * width);
    ForEachPart(pairs, [&](int pair) {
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

}  // namespace

// Key bytes of one thread, in blocks that never move.
struct ResultSorter::Arena {
  std::vector<std::unique_ptr<char[]>> blocks;
  std::size_t left = 0;
  char* next = nullptr;

  const char* Store(std::string_view bytes) {
    if (bytes.size() > left) {
      std::size_t size = std::max(bytes.size(), kArenaBlock);
      blocks.push_back(std::make_unique<char[]>(size));
      next = blocks.back().get();
      left = size;
    }
    char* stored = next;
    if (!bytes.empty()) std::memcpy(stored, bytes.data(), bytes.size());
    next += bytes.size();
    left -= bytes.size();
    return stored;
  }
  void Clear() {
    blocks.clear();
    left = 0;
    next = nullptr;
  }
};

int ResultSorter::DefaultThreads() {
  int cpus = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cpus / 4, 1, 4);
}

ResultSorter::ResultSorter(CollatorFactory make_collator, std::function<void()> wake, int threads)
    : make_collator_(std::move(make_collator)), wake_(std::move(wake)) {
  threads = std::max(threads, 1);
  for (int i = 0; i < threads; ++i) arenas_.push_back(std::make_unique<Arena>());
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this, i] { Run(i); });
}

ResultSorter::~ResultSorter() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void ResultSorter::Reset() {
  std::unique_lock<std::mutex> lock(mu_);
  ++generation_;
  work_.clear();
  jobs_.clear();
  finished_.clear();
  cv_.wait(lock, [this] { return busy_ == 0; });
  added_ = 0;
  ready_ = 0;
  made_beyond_.clear();
  paths_.clear();
  slots_.clear();
  for (auto& arena : arenas_) arena->Clear();
  order_.clear();
  path_keys_.clear();
}

void ResultSorter::AddRows(const std::vector<SorterRow>& rows) {
  if (rows.empty()) return;
  {
    std::lock_guard<std::mutex> lock(mu_);
    std::size_t i = 0;
    while (i < rows.size()) {
      std::uint32_t id = added_;
      if (id % kSlotKeys == 0) slots_.push_back(std::make_unique<Key[]>(kSlotKeys));
      std::size_t room = kSlotKeys - id % kSlotKeys;
      std::size_t n = std::min({room, kWorkRows, rows.size() - i});
      Work work;
      work.first_id = id;
      work.keys = &slots_[id / kSlotKeys][id % kSlotKeys];
      work.rows.assign(rows.begin() + static_cast<std::ptrdiff_t>(i),
                       rows.begin() + static_cast<std::ptrdiff_t>(i + n));
      for (std::size_t k = 0; k < n; ++k) work.keys[k].dic_row = work.rows[k].dic_row;
      work_.push_back(std::move(work));
      added_ += static_cast<std::uint32_t>(n);
      i += n;
    }
  }
  cv_.notify_all();
}

void ResultSorter::AddPath(std::string_view path) {
  std::lock_guard<std::mutex> lock(mu_);
  paths_.emplace_back(path);
}

void ResultSorter::RequestSort(int column, bool ascending) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    jobs_.push_back({added_, column, ascending});
  }
  cv_.notify_all();
}

bool ResultSorter::Pending() const {
  std::lock_guard<std::mutex> lock(mu_);
  return !jobs_.empty() || sorting_ || !finished_.empty();
}

bool ResultSorter::Finished() const {
  std::lock_guard<std::mutex> lock(mu_);
  return !finished_.empty();
}

std::optional<SortResult> ResultSorter::TakeFinished() {
  std::lock_guard<std::mutex> lock(mu_);
  if (finished_.empty()) return std::nullopt;
  SortResult result = std::move(finished_.front());
  finished_.pop_front();
  return result;
}

void ResultSorter::Run(int index) {
  std::unique_ptr<Collator> collator = make_collator_();
  Arena& arena = *arenas_[static_cast<std::size_t>(index)];
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    // A sort goes first once its rows have keys: it is what the user waits
    // for. Keys of rows that came after it can wait.
    bool can_sort = !sorting_ && !jobs_.empty() && ready_ >= jobs_.front().rows;
    if (stop_) return;
    if (can_sort) {
      Job job = jobs_.front();
      jobs_.pop_front();
      sorting_ = true;
      ++busy_;
      std::uint64_t generation = generation_;
      std::vector<Key*> slots;
      for (auto& slot : slots_) slots.push_back(slot.get());
      std::vector<std::string> paths = paths_;
      // Rows still arriving: a search runs, and a sort on every thread would
      // take processors from it. Its user waits for the search as much.
      job.parts = work_.empty() && added_ >= kParallelRows ? static_cast<int>(threads_.size()) : 1;
      lock.unlock();
      SortResult order = Sort(job, slots, paths, *collator);
      lock.lock();
      sorting_ = false;
      --busy_;
      bool current = generation == generation_;
      if (current) finished_.push_back(std::move(order));
      cv_.notify_all();
      if (current && wake_) {
        lock.unlock();
        wake_();
        lock.lock();
      }
      continue;
    }
    if (!work_.empty()) {
      Work work = std::move(work_.front());
      work_.pop_front();
      ++busy_;
      std::uint64_t generation = generation_;
      lock.unlock();
      MakeKeys(work, arena, *collator);
      lock.lock();
      --busy_;
      if (generation == generation_) {
        std::uint32_t end = work.first_id + static_cast<std::uint32_t>(work.rows.size());
        made_beyond_[work.first_id] = end;
        for (auto it = made_beyond_.begin(); it != made_beyond_.end() && it->first == ready_;
             it = made_beyond_.erase(it)) {
          ready_ = it->second;
        }
      }
      cv_.notify_all();
      continue;
    }
    cv_.wait(lock);
  }
}

void ResultSorter::MakeKeys(Work& work, Arena& arena, const Collator& collator) {
  for (std::size_t i = 0; i < work.rows.size(); ++i) {
    std::string key = collator.SortKey(work.rows[i].word, Collator::Text::kDictionary);
    Key& k = work.keys[i];
    k.prefix = PrefixOf(key);
    k.data = arena.Store(key);
    k.size = static_cast<std::uint32_t>(key.size());
  }
}

SortResult ResultSorter::Sort(const Job& job, const std::vector<Key*>& slots,
                              const std::vector<std::string>& paths, const Collator& collator) {
  const std::uint32_t n = job.rows;
  // The order the sorts before left, then the rows added since.
  std::vector<std::uint32_t> ids = order_;
  ids.reserve(n);
  for (auto id = static_cast<std::uint32_t>(ids.size()); id < n; ++id) ids.push_back(id);
  auto key_of = [&slots](std::uint32_t id) -> const Key& {
    return slots[id / kSlotKeys][id % kSlotKeys];
  };

  std::vector<std::uint32_t> places(n);
  if (job.column == kFileColumn) {
    // One key per file, then a counting sort by the files' ranks.
    while (path_keys_.size() < paths.size()) {
      path_keys_.push_back(collator.SortKey(paths[path_keys_.size()], Collator::Text::kOsName));
    }
    std::vector<std::uint32_t> by_key(path_keys_.size());
    std::iota(by_key.begin(), by_key.end(), 0u);
    std::stable_sort(by_key.begin(), by_key.end(), [this](std::uint32_t a, std::uint32_t b) {
      return path_keys_[a] < path_keys_[b];
    });
    // Equal keys share a rank; an unknown file ranks first, as an empty path would.
    std::vector<std::uint32_t> rank(path_keys_.size() + 1, 0);
    std::uint32_t r = 1;
    for (std::size_t i = 0; i < by_key.size(); ++i) {
      if (i > 0 && path_keys_[by_key[i]] != path_keys_[by_key[i - 1]]) ++r;
      rank[by_key[i]] = r;
    }
    const std::uint32_t ranks = r + 1;
    auto rank_of = [&](std::uint32_t id) {
      std::uint32_t dic_row = key_of(id).dic_row;
      std::uint32_t k = dic_row < path_keys_.size() ? rank[dic_row] : 0;
      return job.ascending ? k : ranks - 1 - k;
    };
    std::vector<std::uint32_t> start(ranks + 1, 0);
    for (std::uint32_t p = 0; p < n; ++p) ++start[rank_of(ids[p]) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    for (std::uint32_t p = 0; p < n; ++p) places[start[rank_of(ids[p])]++] = p;
  } else {
    // The key's place in the item itself: the sort then reads no row.
    struct Item {
      std::uint64_t prefix;
      const char* data;
      std::uint32_t size;
      std::uint32_t place;
    };
    std::vector<Item> items(n);
    for (std::uint32_t p = 0; p < n; ++p) {
      const Key& k = key_of(ids[p]);
      items[p] = {job.ascending ? k.prefix : ~k.prefix, k.data, k.size, p};
    }
    const int parts = job.parts;
    SortInParts(items, parts, [](const Item& a, const Item& b) {
      return a.prefix != b.prefix ? a.prefix < b.prefix : a.place < b.place;
    });
    // Rows whose first 8 bytes agree: by their whole keys, equal ones in
    // the order they had (each run is in that order already).
    auto before = [ascending = job.ascending](const Item& a, const Item& b) {
      std::string_view ka(a.data, a.size);
      std::string_view kb(b.data, b.size);
      return ascending ? ka < kb : kb < ka;
    };
    // Each part starts and ends at the start of a run. The bounds are found
    // before any part sorts: looking for them would read the run a
    // neighbouring part is moving.
    auto run_start = [&](std::uint32_t i) {
      while (i > 0 && i < n && items[i].prefix == items[i - 1].prefix) ++i;
      return i;
    };
    std::vector<std::uint32_t> bounds(static_cast<std::size_t>(parts) + 1);
    for (int part = 0; part <= parts; ++part) {
      bounds[static_cast<std::size_t>(part)] =
          run_start(static_cast<std::uint32_t>(std::uint64_t{n} * part / parts));
    }
    ForEachPart(parts, [&](int part) {
      std::uint32_t i = bounds[static_cast<std::size_t>(part)];
      const std::uint32_t end = bounds[static_cast<std::size_t>(part) + 1];
      while (i < end) {
        std::uint32_t j = i + 1;
        while (j < end && items[j].prefix == items[i].prefix) ++j;
        if (j - i > 1) std::stable_sort(items.begin() + i, items.begin() + j, before);
        i = j;
      }
    });
    for (std::uint32_t p = 0; p < n; ++p) places[p] = items[p].place;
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
