/*
 * Formats a progress step into a fixed buffer with two snprintf calls, noting where the first ends
 * so that head and tail can be split there.
 */
#include "frontend/progress_text.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "core/search/search_host.h"

namespace zek {
namespace {

// What snprintf wrote into `room` bytes: at most room - 1, none on a failure.
std::size_t Written(int result, std::size_t room) {
  // snprintf returns the length it wanted, not what fitted: 600 in a room of 520 gives 519.
  return result < 0 ? 0 : std::min(static_cast<std::size_t>(result), room - 1);
}

}  // namespace

ProgressText::ProgressText(const Progress& progress) {
  text_[0] = '\0';
  head_size_ = Written(std::snprintf(text_, sizeof text_, "%3" PRId64 "%% ", progress.percent),
                       sizeof text_);
  // At least 1, since head_size_ stops one short of the buffer.
  const std::size_t room = sizeof text_ - head_size_;
  size_ =
      head_size_ + Written(std::snprintf(text_ + head_size_, room, "%.*s[%" PRId32 "/%" PRId32 "]",
                                         static_cast<int>(progress.path.size()),
                                         progress.path.data(), progress.file, progress.file_count),
                           room);
}

}  // namespace zek
