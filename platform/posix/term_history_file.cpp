// The history file is "history" in the settings file's folder
// ("~/.config/Qo./ZEK/history"), written the way the settings file is.
#include "platform/term_history_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/atomic_file.h"
#include "platform/posix/settings_file.h"

namespace zek {
namespace {

// A full history is at most 100 terms of 79 bytes and their line feeds; a
// file far beyond that is no history of ours, and is not read.
constexpr off_t kMaxHistoryBytes = 64 * 1024;

std::string HistoryPath() {
  std::string settings = SettingsFileStore::DefaultPath();
  if (settings.empty()) return std::string();
  return ParentFolder(settings) + "/history";
}

}  // namespace

std::string ReadTermHistoryFile() {
  std::string path = HistoryPath();
  if (path.empty()) return std::string();
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::string();
  std::string bytes;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxHistoryBytes) {
    char chunk[8192];
    for (;;) {
      ssize_t got = ::read(fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        bytes.clear();  // half a history is not what the user searched
        break;
      }
      if (got == 0) break;
      bytes.append(chunk, static_cast<std::size_t>(got));
      if (bytes.size() > static_cast<std::size_t>(kMaxHistoryBytes)) {
        bytes.clear();  // it grew since fstat
        break;
      }
    }
  }
  ::close(fd);
  return bytes;
}

bool WriteTermHistoryFile(std::string_view bytes) {
  std::string path = HistoryPath();
  std::string target;
  if (path.empty() || !ResolveLinks(path, &target)) return false;
  return ReplaceFileAtomically(target, bytes);
}

}  // namespace zek
