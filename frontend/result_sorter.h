// ResultSorter: sorts the result list off the UI thread.
//
// A header click on a million rows once froze the window for 1.5-2 s:
// nearly all of it went into one collation sort key per row, made at the
// click. Here a few threads of the sorter make each row's key as the row
// arrives, each thread with a collator of its own, and a sort is a sort of
// keys on one of them: (first 8 key bytes, place) pairs, then the places
// whose 8 bytes agree by their whole keys. The path column needs one key
// per dictionary file, not per row, and sorts by counting. The order is
// exactly CompareResultRows' (the keys are of the same list texts, and
// equal rows keep the order they had), so a sort here and ResultStore's
// PlanSort agree row for row.
//
// A sort covers the rows added before it was asked for; rows added later
// stay after them, in their order, as they do in the list. Sorts asked for
// one after the other finish in that order, each on the order the one
// before it leaves.
//
// Threads: every method on the UI thread. `wake` runs on a sorter thread
// whenever a sort has finished; the window then calls TakeFinished on its
// UI thread. Texts handed to AddRows are read on the sorter's threads until
// Reset (or the destructor) returns.
#ifndef ZEK_FRONTEND_RESULT_SORTER_H_
#define ZEK_FRONTEND_RESULT_SORTER_H_

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/text/collator.h"

namespace zek {

// A finished sort of the rows present when it was asked for.
struct SortResult {
  // For each new place, the row shown there, by its number of arrival.
  std::vector<std::uint32_t> rows;
  // For each old place, its new one.
  std::vector<std::uint32_t> new_place;
};

struct SorterRow {
  std::string_view word;      // the row's list text of the word column, code page 932
  std::uint32_t dic_row = 0;  // its file's index among the paths added
};

class ResultSorter {
 public:
  using CollatorFactory = std::function<std::unique_ptr<Collator>()>;
  enum Column { kWordColumn = 0, kFileColumn = 1 };

  // Threads that make keys (one of them also sorts): a quarter of the
  // processors, at least 1 and at most 4, so a search keeps the rest.
  static int DefaultThreads();

  ResultSorter(CollatorFactory make_collator, std::function<void()> wake,
               int threads = DefaultThreads());
  ~ResultSorter();
  ResultSorter(const ResultSorter&) = delete;
  ResultSorter& operator=(const ResultSorter&) = delete;

  // A new search: every row, key, path and sort is dropped. Returns once no
  // sorter thread reads a text of the rows added before.
  void Reset();
  // The next rows, in the list's order of arrival. Each `word` must stay
  // readable until Reset.
  void AddRows(const std::vector<SorterRow>& rows);
  // The list text of the path of the next dictionary file (the OS's
  // encoding), copied.
  void AddPath(std::string_view path);

  // A sort of the rows added so far by `column`.
  void RequestSort(int column, bool ascending);
  // A sort has been asked for and its result not taken yet.
  bool Pending() const;
  // A sort has finished and its result waits for TakeFinished.
  bool Finished() const;
  // The oldest finished sort; nothing while none has finished.
  std::optional<SortResult> TakeFinished();

 private:
  struct Key {
    std::uint64_t prefix = 0;  // the first 8 bytes, big-endian, zero-padded
    const char* data = nullptr;
    std::uint32_t size = 0;
    std::uint32_t dic_row = 0;
  };
  // Rows whose keys one thread makes in one go, all in one slot.
  struct Work {
    std::uint32_t first_id = 0;
    Key* keys = nullptr;  // the slot's keys of these rows
    std::vector<SorterRow> rows;
  };
  struct Job {
    std::uint32_t rows = 0;
    int column = kWordColumn;
    bool ascending = true;
    int parts = 1;  // threads the sort runs on
  };
  struct Arena;
  static constexpr std::uint32_t kSlotKeys = 4096;

  void Run(int index);
  void MakeKeys(Work& work, Arena& arena, const Collator& collator);
  // REQUIRES: the keys of the job's rows are made; `slots` are slots_ then.
  SortResult Sort(const Job& job, const std::vector<Key*>& slots,
                  const std::vector<std::string>& paths, const Collator& collator);

  CollatorFactory make_collator_;
  std::function<void()> wake_;

  mutable std::mutex mu_;
  std::condition_variable cv_;
  bool stop_ = false;             // guarded by mu_
  std::uint64_t generation_ = 0;  // guarded by mu_; a Reset makes a new one
  std::deque<Work> work_;         // guarded by mu_
  std::uint32_t added_ = 0;       // rows added; guarded by mu_
  std::uint32_t ready_ = 0;       // keys made for every id below; guarded by mu_
  std::map<std::uint32_t, std::uint32_t> made_beyond_;  // made ranges past ready_; guarded by mu_
  std::deque<Job> jobs_;                                // guarded by mu_
  bool sorting_ = false;                                // a job runs; guarded by mu_
  int busy_ = 0;                     // threads working outside mu_; guarded by mu_
  std::deque<SortResult> finished_;  // guarded by mu_
  std::vector<std::string> paths_;   // guarded by mu_
  // Keys by id, kSlotKeys to a slot; slots never move. The list changes
  // under mu_; a key is written at AddRows (its dic_row) and by the one
  // thread that makes it, and read by the sorting thread once it is ready.
  std::vector<std::unique_ptr<Key[]>> slots_;
  std::vector<std::unique_ptr<Arena>>
      arenas_;  // one per thread; cleared by Reset while none is busy

  // The sorting thread's own, one job at a time (sorting_): the order the
  // finished sorts leave, as ids (rows beyond it are in arrival order), and
  // the path keys made so far.
  std::vector<std::uint32_t> order_;
  std::vector<std::string> path_keys_;

  std::vector<std::thread> threads_;
};

}  // namespace zek

#endif  // ZEK_FRONTEND_RESULT_SORTER_H_
