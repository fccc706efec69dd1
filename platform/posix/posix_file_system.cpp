#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

namespace zek {
namespace {

constexpr off_t kMaxFileSize = 0x7FFFFFFF;  // sizes are 32-bit signed counts

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool PosixFileSystem::ReadWholeFile(const char* path, std::unique_ptr<char[]>* data,
                                    std::int32_t* size) {
  Fd fd(::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st.st_size < 0 || st.st_size >= kMaxFileSize + static_cast<off_t>(1)) return false;
  const std::size_t n = static_cast<std::size_t>(st.st_size);
  std::unique_ptr<char[]> block(new (std::nothrow) char[n + 1]);
  if (!block) return false;
  std::size_t done = 0;
  while (done < n) {
    ssize_t got = ::read(fd.get(), block.get() + done, n - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;  // the file shrank since fstat
    done += static_cast<std::size_t>(got);
  }
  std::memset(block.get() + done, 0, n + 1 - done);
  *data = std::move(block);
  *size = static_cast<std::int32_t>(n);
  return true;
}

bool PosixFileSystem::ListFolder(const char* folder, std::vector<FolderEntry>* entries) {
  DIR* dir = ::opendir(folder);
  if (dir == nullptr) return false;
  const int dir_fd = ::dirfd(dir);
  entries->clear();
  while (struct dirent* de = ::readdir(dir)) {
    const char* name = de->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    FolderEntry entry;
    entry.name = name;
    struct stat st;
    bool is_link = de->d_type == DT_LNK;
    if (de->d_type == DT_UNKNOWN) {
      if (::fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
      is_link = S_ISLNK(st.st_mode);
    }
    if (de->d_type == DT_DIR) {
      entry.kind = EntryKind::kFolder;
    } else if (is_link) {
      if (::fstatat(dir_fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode)) {
        entry.kind = EntryKind::kSkip;
      } else {
        entry.kind = EntryKind::kFile;
        // A dangling link stays a file that will fail to open.
        entry.size_low = ::fstatat(dir_fd, name, &st, 0) == 0
                             ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(st.st_size))
                             : 0;
      }
    } else if (de->d_type == DT_UNKNOWN) {
      entry.kind = S_ISDIR(st.st_mode) ? EntryKind::kFolder : EntryKind::kFile;
      entry.size_low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(st.st_size));
    } else {
      entry.kind = EntryKind::kFile;
      if (de->d_type == DT_REG && ::fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        entry.size_low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(st.st_size));
      }
    }
    entries->push_back(std::move(entry));
  }
  ::closedir(dir);
  return true;
}

}  // namespace zek
