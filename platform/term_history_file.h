// Where the term box's history is kept between runs of a window program: a
// small file beside the user's settings, so the settings themselves stay
// where and as they are. Its bytes are those of FormatTermHistory
// (frontend/term_history.h). Implementations: platform/posix (beside the
// settings file in the user's configuration folder), platform/win32 (in the
// user's application data folder, the registry key's neighbour on disk).
// UI thread only.
#ifndef ZEK_PLATFORM_TERM_HISTORY_FILE_H_
#define ZEK_PLATFORM_TERM_HISTORY_FILE_H_

#include <string>
#include <string_view>

namespace zek {

// The file's bytes; empty when there is none, it cannot be read, or the
// platform cannot tell where it would be.
[[nodiscard]] std::string ReadTermHistoryFile();

// Replaces the file whole with `bytes` (a reader never sees half of it),
// making its folder when needed. False when that failed; the old file, if
// any, is then left as it was.
bool WriteTermHistoryFile(std::string_view bytes);

}  // namespace zek

#endif  // ZEK_PLATFORM_TERM_HISTORY_FILE_H_
