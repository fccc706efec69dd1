#include "core/search/search_run.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "core/base/executor.h"
#include "core/dictionary/dic_table.h"
#include "core/dictionary/file_system.h"
#include "core/search/host_output.h"
#include "core/search/read_ahead.h"
#include "core/search/run_knobs.h"
#include "core/search/scan.h"
#include "core/search/scan_key_detail.h"
#include "core/search/search_host.h"

namespace zek {
namespace {

// The file loops read their files through this, so the summary counts them
// whichever loop runs and on whichever thread it opens them.
class CountingFileSystem final : public FileSystem {
 public:
  explicit CountingFileSystem(FileSystem& fs) : fs_(fs) {}

  PathStyle path_style() const override { return fs_.path_style(); }
  bool ReadWholeFile(const char* path, std::unique_ptr<char[]>* data, std::int32_t* size) override {
    return fs_.ReadWholeFile(path, data, size);
  }
  // The file loops open their files here (and only here).
  std::unique_ptr<ReadableFile> OpenFile(const char* path) override {
    // Each call adds to exactly one of the two counters. Relaxed order is enough because the
    // counters guard no other data.
    std::unique_ptr<ReadableFile> file = fs_.OpenFile(path);
    (file ? read_ : failed_).fetch_add(1, std::memory_order_relaxed);
    return file;
  }
  bool ListFolder(const char* folder, std::vector<FolderEntry>* entries) override {
    return fs_.ListFolder(folder, entries);
  }

  std::int32_t read() const { return read_.load(); }
  std::int32_t failed() const { return failed_.load(); }

 private:
  FileSystem& fs_;
  // Atomic because scanning threads may open files at the same time.
  std::atomic<std::int32_t> read_{0};
  std::atomic<std::int32_t> failed_{0};
};

// The host as the file loops see it: every call passed on, the results counted.
class CountingHost final : public SearchHost {
 public:
  explicit CountingHost(SearchHost& host) : host_(host) {}

  void RunStarted() override { host_.RunStarted(); }
  void ShowNoDictionaryMessage() override { host_.ShowNoDictionaryMessage(); }
  void ShowProgress(const Progress& progress) override { host_.ShowProgress(progress); }
  void AddResult(std::string_view headword, std::uint32_t row, std::uint32_t offset,
                 FoundBy found) override {
    ++results_;
    host_.AddResult(headword, row, offset, found);
  }
  void RunEnded(const RunSummary& summary) override { host_.RunEnded(summary); }

  std::uint64_t results() const { return results_; }

 private:
  SearchHost& host_;
  std::uint64_t results_ = 0;  // worker thread
};

// The file loop on the worker thread alone: open, scan through one window,
// next.
void ScanInline(const ScanKey& key, const DicTable& table, FileSystem& fs, HostOutput& out,
                std::atomic<std::int32_t>& RunFlag, std::size_t window_bytes) {
  std::vector<char> buffer;
  for (std::int32_t i = 0; i < table.DicCount(); ++i) {
    if (RunFlag.load() != 1) break;
    const DicTableEntry& row = table.rows[static_cast<std::size_t>(i)];
    // A file that cannot be opened is skipped without a word.
    std::unique_ptr<ReadableFile> file = fs.OpenFile(row.path);
    if (!file) continue;
    out.SetRow(static_cast<std::uint32_t>(i), row.path);
    (void)ScanFileRange(key, *file, 0, file->size(), row.size, ScanStart::kFileStart, window_bytes,
                        buffer, out);
  }
}

}  // namespace

void SearchRun(const SearchJob& job, DicTable& table, FileSystem& fs, SearchHost& host,
               std::atomic<std::int32_t>& RunFlag, Executor& executor) {
  SearchRun(job, table, fs, host, RunFlag, executor, RunKnobs());
}

void SearchRun(const SearchJob& job, DicTable& table, FileSystem& fs, SearchHost& host,
               std::atomic<std::int32_t>& RunFlag, Executor& executor, const RunKnobs& knobs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point started = Clock::now();
  Clock::duration message_wait{0};
  RunFlag.store(1);
  host.RunStarted();

  const Settings& settings = job.settings;
  const ScanKey key = detail::MakeScanKey(
      std::string_view(job.SearchTerm, strnlen(job.SearchTerm, kTermCapacity - 1)), settings,
      knobs.scan_method, job.links_only, job.forms);

  RebuildResult rebuilt = RebuildDicTable(
      table, std::string_view(settings.DicDir, strnlen(settings.DicDir, kPathCapacity - 1)),
      std::string_view(settings.DicExt, strnlen(settings.DicExt, kExtCapacity - 1)), fs, &RunFlag);
  // A rebuild cut short by a stop found nothing worth reporting.
  if (rebuilt == RebuildResult::kDone && table.DicCount() == 0) {
    const Clock::time_point shown = Clock::now();
    host.ShowNoDictionaryMessage();
    message_wait = Clock::now() - shown;
  }

  CountingFileSystem counted_fs(fs);
  CountingHost counted_host(host);
  HostOutput out(counted_host, RunFlag, table.DicCount());
  const bool read_ahead_done =
      table.DicCount() > 0 && RunFlag.load() == 1 &&
      UseReadAhead(knobs.read_ahead, executor.Processors()) &&
      ScanWithReadAhead(key, table, counted_fs, out, RunFlag, executor, knobs);
  if (!read_ahead_done) {
    ScanInline(key, table, counted_fs, out, RunFlag,
               knobs.window_bytes > 0 ? knobs.window_bytes : kOneThreadWindowBytes);
  }

  RunSummary summary;
  summary.elapsed =
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started - message_wait);
  summary.stopped = rebuilt == RebuildResult::kStopped || RunFlag.load() != 1;
  summary.entries_listed = counted_host.results();
  summary.files_total = table.DicCount();
  // A finished run opened every file it could (an empty file makes no call,
  // so the opens count); a stopped one counts the files whose calls the
  // worker made, which scanning threads may have opened ahead of.
  summary.files_scanned = summary.stopped ? out.files_begun() : counted_fs.read();
  // A finished run visited every row, the empty ones of vanished files too.
  summary.files_skipped =
      summary.stopped ? counted_fs.failed() : summary.files_total - summary.files_scanned;
  summary.links_only = job.links_only;

  RunFlag.store(0);
  host.RunEnded(summary);
}

}  // namespace zek
