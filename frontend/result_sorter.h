// ResultSorter: sorts the result list off the UI thread.
//
// A header click on a million rows once froze the window for 1.5-2 s:
// nearly all of it went into one collation sort key per row, made at the
// click. Here a few threads of the sorter do that work, each with a
// collator of its own, and a sort is a counting sort by ranks:
//
//   - one thread at a time gives each row the number of its list text among
//     the distinct texts seen so far (a hash of the text; a text repeated in
//     many rows, as headwords are across entries and dictionaries, is one),
//   - every thread makes the sort keys of new texts, one key per text,
//   - a word sort sorts the texts new since the last one by key and merges
//     them into the texts sorted before; texts with equal keys share a rank;
//     the rows then go by their texts' ranks in the order they had;
//   - a file sort does the same with one key per dictionary file.
//
// The order is exactly CompareResultRows' (the keys are of the same list
// texts, equal rows keep the order they had), so a sort here and a stable
// sort of the rows by their sort keys on one thread agree row for row.
//
// A sort covers the rows added before it was asked for; rows added later
// stay after them, in their order, as they do in the list. Sorts asked for
// one after the other finish in that order, each on the order the one
// before it leaves.
//
// The parts of a large sort (sorting runs, merging pairs of them) go to the
// sorter's own threads as they come free, the sorting thread taking those no
// other has: no thread is started for a sort.
//
// Threads: every method on the UI thread. `wake` runs on a sorter thread
// whenever a sort has finished; the window then calls TakeFinished on its
// UI thread. Rows handed to AddRows are read on the sorter's threads until
// Reset (or the destructor) returns.
#ifndef ZEK_FRONTEND_RESULT_SORTER_H_
#define ZEK_FRONTEND_RESULT_SORTER_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/base/mutex.h"
#include "core/text/collator.h"

namespace zek {

class KeyArena;
class TextTable;
struct ResultRow;

// A finished sort of the rows present when it was asked for.
struct SortResult {
  // For each new place, the row shown there, by its number of arrival.
  std::vector<std::uint32_t> rows;
  // For each old place, its new one.
  std::vector<std::uint32_t> new_place;
};

class ResultSorter {
 public:
  using CollatorFactory = std::function<std::unique_ptr<Collator>()>;
  enum Column { kWordColumn = 0, kFileColumn = 1 };

  // Threads that make keys (one of them also sorts) on `processors`
  // (platform/processors.h): a quarter of them, at least 1 and at most 4, so
  // a search keeps the rest.
  static int DefaultThreads(int processors);

  ResultSorter(CollatorFactory make_collator, std::function<void()> wake, int threads);
  ~ResultSorter();
  ResultSorter(const ResultSorter&) = delete;
  ResultSorter& operator=(const ResultSorter&) = delete;

  // A new search: every row, text, key, path and sort is dropped. Returns
  // once no sorter thread reads a row added before.
  void Reset();
  // Rows that lie one after the other in memory.
  struct RowRun {
    const ResultRow* rows = nullptr;
    std::size_t count = 0;
  };
  // The next rows, in the list's order of arrival, in one or more runs. The
  // rows and their headwords must stay as they are until Reset; the sorter
  // keeps no copy. Their dic_row is the index of their file among the paths
  // added.
  void AddRows(const std::vector<RowRun>& runs);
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
  struct RowEntry {
    std::uint32_t text = 0;  // the number of its list text
    std::uint32_t dic_row = 0;
  };
  struct TextEntry {
    const char* text = nullptr;  // the list text, in the first row that had it
    std::uint32_t size = 0;
    std::uint32_t key_size = 0;
    const char* key = nullptr;  // in the KeyArena of the thread that made it
  };
  // Rows one thread numbers in one go.
  struct Chunk {
    std::uint32_t first_id = 0;
    const ResultRow* rows = nullptr;
    std::uint32_t count = 0;
  };
  // New texts whose keys one thread makes in one go, all in one slot.
  struct KeyWork {
    std::uint32_t first_text = 0;
    std::uint32_t count = 0;
    TextEntry* texts = nullptr;
  };
  struct Job {
    std::uint32_t rows = 0;
    int column = kWordColumn;
    bool ascending = true;
    int parts = 1;  // threads the sort runs on
  };
  // What a sort reads, taken under mu_: slots never move, so the pointers
  // stay good while threads add rows and texts after them.
  struct Snapshot {
    std::vector<const RowEntry*> row_slots;
    std::vector<const TextEntry*> text_slots;
    std::uint32_t texts = 0;
    std::vector<std::string> paths;
  };
  // The parts of one step of a sort, handed out in turn.
  struct Round {
    const std::function<void(int)>* part = nullptr;  // none while no step runs
    int parts = 0;
    int next = 0;  // the next part to hand out
    int left = 0;  // parts not done
  };
  static constexpr std::uint32_t kSlotEntries = 4096;

  void Run(int index) ZEK_EXCLUDES(mu_);
  // Whether the job's rows are numbered and its texts keyed.
  bool JobReady(const Job& job) const ZEK_REQUIRES(mu_);
  // The sorting thread: runs part(0) .. part(parts - 1) at once, those no
  // other thread has taken on this one, and returns when all are done.
  void RunParts(int parts, const std::function<void(int)>& part) ZEK_EXCLUDES(mu_);
  // Takes the next part of the round under way and runs it; false when none
  // is left to take.
  bool TakePart() ZEK_REQUIRES(mu_);
  void Intern(const Chunk& chunk, RowEntry* const* row_slots, TextEntry* const* text_slots);
  void MakeKeys(const KeyWork& work, KeyArena& arena, const Collator& collator);
  SortResult Sort(const Job& job, const Snapshot& snapshot, const Collator& collator);
  // Word sorts: brings sorted_texts_ and text_rank_ up to the snapshot's
  // texts; returns the number of ranks.
  std::uint32_t RankTexts(const Job& job, const Snapshot& snapshot);
  std::uint32_t RankPaths(const Snapshot& snapshot, const Collator& collator);

  CollatorFactory make_collator_;
  std::function<void()> wake_;

  mutable Mutex mu_;
  CondVar cv_{&mu_};
  bool stop_ ZEK_GUARDED_BY(mu_) = false;
  std::uint64_t generation_ ZEK_GUARDED_BY(mu_) = 0;  // a Reset makes a new one
  std::deque<Chunk> chunks_ ZEK_GUARDED_BY(mu_);      // rows not numbered yet
  std::uint32_t added_ ZEK_GUARDED_BY(mu_) = 0;       // rows added
  std::uint32_t numbered_ ZEK_GUARDED_BY(mu_) = 0;    // rows with their text's number
  bool numbering_ ZEK_GUARDED_BY(mu_) = false;        // a thread numbers rows
  std::uint32_t texts_ ZEK_GUARDED_BY(mu_) = 0;       // distinct texts numbered
  std::deque<KeyWork> key_work_ ZEK_GUARDED_BY(mu_);
  std::uint32_t keyed_ ZEK_GUARDED_BY(mu_) = 0;  // texts below all have keys
  // Keyed ranges past keyed_.
  std::map<std::uint32_t, std::uint32_t> keyed_beyond_ ZEK_GUARDED_BY(mu_);
  std::deque<Job> jobs_ ZEK_GUARDED_BY(mu_);
  bool sorting_ ZEK_GUARDED_BY(mu_) = false;  // a job runs
  Round round_ ZEK_GUARDED_BY(mu_);           // the running job's parts
  int busy_ ZEK_GUARDED_BY(mu_) = 0;          // threads working outside mu_
  std::deque<SortResult> finished_ ZEK_GUARDED_BY(mu_);
  std::vector<std::string> paths_ ZEK_GUARDED_BY(mu_);
  // Rows and texts by number, kSlotEntries to a slot; slots never move.
  // The lists change under mu_, by the numbering thread; an entry is
  // written by the one thread that numbers its row or makes its key, and
  // read by others once mu_ has said it is done.
  std::vector<std::unique_ptr<RowEntry[]>> row_slots_ ZEK_GUARDED_BY(mu_);
  std::vector<std::unique_ptr<TextEntry[]>> text_slots_ ZEK_GUARDED_BY(mu_);
  // One per thread; cleared by Reset while none is busy.
  std::vector<std::unique_ptr<KeyArena>> arenas_;

  // The numbering thread's own, one at a time (numbering_).
  std::unique_ptr<TextTable> table_;
  std::uint32_t next_text_ = 0;
  std::vector<std::string_view> scratch_texts_;
  std::vector<std::size_t> scratch_hashes_;

  // The sorting thread's own, one job at a time (sorting_): the order the
  // finished sorts leave, as ids (rows beyond it are in arrival order); the
  // texts sorted so far by key with each text's rank; the path keys made.
  std::vector<std::uint32_t> order_;
  std::vector<std::uint32_t> sorted_texts_;
  std::vector<std::uint32_t> text_rank_;
  std::vector<std::string> path_keys_;

  std::vector<std::thread> threads_;
};

}  // namespace zek

#endif  // ZEK_FRONTEND_RESULT_SORTER_H_
