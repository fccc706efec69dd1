#include "core/search/host_output.h"

#include <cinttypes>
#include <cstdio>

#include "core/search/search_host.h"

namespace zek {
namespace {

constexpr std::size_t kStatusCapacity = 520;

}  // namespace

void HostOutput::Progress(std::int64_t percentage) {
  char status[kStatusCapacity];
  std::snprintf(status, sizeof status, "%3" PRId64 "%% %.*s[%" PRIu32 "/%" PRId32 "]", percentage,
                static_cast<int>(path_.size()), path_.data(), row_ + 1, dic_count_);
  host_.SetStatusText(status);
  host_.Repaint();
}

void HostOutput::Result(std::string_view headword, std::int64_t entry_offset) {
  host_.AddResult(headword, row_, static_cast<std::uint32_t>(entry_offset));
}

}  // namespace zek
