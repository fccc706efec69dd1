/*
 * Forwards a scan's calls to the host under the row last set, so SetRow must come first.
 */
#include "core/search/host_output.h"

#include "core/search/search_host.h"

namespace zek {

void HostOutput::Progress(std::int64_t percentage) {
  // Counted from 1: row 0 goes out as 1, the last row as dic_count_.
  host_.ShowProgress({percentage, static_cast<std::int32_t>(row_) + 1, dic_count_, path_});
}

void HostOutput::Result(std::string_view headword, std::int64_t entry_offset, FoundBy found) {
  host_.AddResult(headword, row_, static_cast<std::uint32_t>(entry_offset), found);
}

}  // namespace zek
