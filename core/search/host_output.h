// HostOutput: a scan's calls (scan.h) made on the host, for the search run's
// file loops (search_run.cpp on the worker alone, read_ahead.cpp for the
// worker's share of a run read ahead).
#ifndef ZEK_CORE_SEARCH_HOST_OUTPUT_H_
#define ZEK_CORE_SEARCH_HOST_OUTPUT_H_

#include <atomic>
#include <cstdint>
#include <string_view>

#include "core/search/scan.h"

namespace zek {

class SearchHost;

// A scan's calls made on the host: ShowProgress for each step, AddResult for
// each result, and RunFlag for the stop test. On the
// worker thread only, as every host call.
class HostOutput final : public ScanOutput {
 public:
  // `dic_count`: DicCount, for the progress steps.
  HostOutput(SearchHost& host, const std::atomic<std::int32_t>& run_flag, std::int32_t dic_count)
      : ScanOutput(run_flag), host_(host), dic_count_(dic_count) {}

  // The DicTable row the next calls are of, and its path for the progress
  // steps. The worker sets it as it begins a file's calls (or a part's).
  void SetRow(std::uint32_t row, std::string_view path) {
    if (files_begun_ == 0 || row != row_) ++files_begun_;
    row_ = row;
    path_ = path;
  }
  // The files whose calls were begun here, each once: after a stop, the
  // files the rows shown came from (and the one the stop cut short), not
  // those scanning threads had read ahead.
  std::int32_t files_begun() const { return files_begun_; }

  void Progress(std::int64_t percentage) override;
  void Result(std::string_view headword, std::int64_t entry_offset, FoundBy found) override;

 private:
  SearchHost& host_;
  const std::int32_t dic_count_;
  std::uint32_t row_ = 0;
  std::string_view path_;
  std::int32_t files_begun_ = 0;
};

}  // namespace zek

#endif  // ZEK_CORE_SEARCH_HOST_OUTPUT_H_
