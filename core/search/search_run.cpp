#include "core/search/search_run.h"

#include <cstring>
#include <string_view>

#include "core/dictionary/dic_file.h"
#include "core/dictionary/dic_table.h"
#include "core/search/messages.h"
#include "core/search/read_ahead.h"
#include "core/search/run_knobs.h"
#include "core/search/scan.h"
#include "core/search/search_host.h"

namespace zek {
namespace {

// The file loop on the worker thread alone: open, scan, next.
void ScanInline(const ScanKey& key, const DicTable& table, FileSystem& fs, SearchHost& host,
                std::atomic<std::int32_t>& RunFlag) {
  HostOutput out(host, RunFlag, table.DicCount());
  for (std::int32_t i = 0; i < table.DicCount(); ++i) {
    if (RunFlag.load() != 1) break;
    const DicTableEntry& row = table.rows[static_cast<std::size_t>(i)];
    // A file that cannot be opened is skipped without a word.
    DicFilePtr file(DicOpen(row.path, fs));
    if (!file) continue;
    out.SetRow(static_cast<std::uint32_t>(i), row.path);
    (void)ScanDictionary(key, *file, row.size, out);
  }
}

}  // namespace

void SearchRun(const SearchJob& job, DicTable& table, FileSystem& fs, SearchHost& host,
               std::atomic<std::int32_t>& RunFlag) {
  SearchRun(job, table, fs, host, RunFlag, RunKnobs());
}

void SearchRun(const SearchJob& job, DicTable& table, FileSystem& fs, SearchHost& host,
               std::atomic<std::int32_t>& RunFlag, const RunKnobs& knobs) {
  RunFlag.store(1);
  host.EnableInputs(0);
  host.SetSearchCaption(kStopCaption);

  const Settings& settings = job.settings;
  const ScanKey key =
      MakeScanKey(std::string_view(job.SearchTerm, strnlen(job.SearchTerm, kTermCapacity - 1)),
                  settings, knobs.scan_method, job.links_only);

  RebuildResult rebuilt = RebuildDicTable(
      table, std::string_view(settings.DicDir, strnlen(settings.DicDir, kPathCapacity - 1)),
      std::string_view(settings.DicExt, strnlen(settings.DicExt, kExtCapacity - 1)), fs, &RunFlag);
  // A rebuild cut short by a stop found nothing worth reporting.
  if (rebuilt == RebuildResult::kDone && table.DicCount() == 0) host.ShowNoDictionaryMessage();

  const bool read_ahead_done = table.DicCount() > 0 && RunFlag.load() == 1 &&
                               UseReadAhead(knobs.read_ahead) &&
                               ScanWithReadAhead(key, table, fs, host, RunFlag);
  if (!read_ahead_done) ScanInline(key, table, fs, host, RunFlag);

  host.EnableInputs(1);
  host.SetSearchCaption(kSearchCaption);
  RunFlag.store(0);
  host.ShowIdleText();
}

}  // namespace zek
