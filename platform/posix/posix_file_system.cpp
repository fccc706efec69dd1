/*
 * Opens, reads and lists files for the rest of the program through plain POSIX calls. Both ways of
 * reading go through OpenRegular, which settles type and size once with fstat; that size then
 * stays the file's length, and bytes that can no longer be read become zeros. OpenFile hands the
 * descriptor to an object that reads on demand, while ReadWholeFile copies the content into memory
 * and closes it. ListFolder works apart from these and sorts names into folders, files and links
 * to skip.
 */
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

// Closes its descriptor on each return path of ReadWholeFile. A failed open may be stored as -1,
// which is not closed; copying is deleted because two owners would close the same number twice.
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

// An open descriptor read with pread: the bytes a read cannot get (the file
// shrank, or the read failed) are zero.
class PosixReadableFile final : public ReadableFile {
 public:
  PosixReadableFile(int fd, std::int64_t size) : ReadableFile(size), fd_(fd) {}
  ~PosixReadableFile() override { ::close(fd_); }
  PosixReadableFile(const PosixReadableFile&) = delete;
  PosixReadableFile& operator=(const PosixReadableFile&) = delete;

  void ReadAt(std::int64_t offset, char* buffer, std::size_t n) override {
    std::size_t done = 0;
    while (done < n) {
      // pread leaves the descriptor's file position alone, so concurrent calls at different
      // offsets do not disturb each other.
      ssize_t got = ::pread(fd_, buffer + done, n - done,
                            static_cast<off_t>(offset) + static_cast<off_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;  // the file shrank since fstat, or the read failed
      done += static_cast<std::size_t>(got);
    }
    if (done < n) std::memset(buffer + done, 0, n - done);
  }

 private:
  const int fd_;
};

// Opens `path` as every reader does: a regular file under 2 GiB. -1 else.
int OpenRegular(const char* path, off_t* size) {
  int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  // A size of 2147483647 passes and 2147483648 is refused, so the later cast to a signed 32-bit
  // count cannot overflow.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      st.st_size >= kMaxFileSize + static_cast<off_t>(1)) {
    ::close(fd);
    return -1;
  }
  *size = st.st_size;
  return fd;
}

}  // namespace

std::unique_ptr<ReadableFile> PosixFileSystem::OpenFile(const char* path) {
  if (path == nullptr || path[0] == '\0') return nullptr;
  off_t size = 0;
  const int fd = OpenRegular(path, &size);
  if (fd < 0) return nullptr;
  (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  // The new object takes over the descriptor and closes it in its destructor.
  return std::make_unique<PosixReadableFile>(fd, static_cast<std::int64_t>(size));
}

bool PosixFileSystem::ReadWholeFile(const char* path, std::unique_ptr<char[]>* data,
                                    std::int32_t* size) {
  off_t st_size = 0;
  Fd fd(OpenRegular(path, &st_size));
  if (fd.get() < 0) return false;
  const std::size_t n = static_cast<std::size_t>(st_size);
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
  // Clears the unread tail and the extra byte after the data: with n = 10 and 6 bytes read, 5
  // bytes are zeroed and the reported size is still 10.
  std::memset(block.get() + done, 0, n + 1 - done);
  *data = std::move(block);
  *size = static_cast<std::int32_t>(n);
  return true;
}

bool PosixFileSystem::ListFolder(const char* folder, std::vector<FolderEntry>* entries) {
  DIR* dir = ::opendir(folder);
  if (dir == nullptr) return false;
  // The descriptor belongs to `dir` and goes with closedir; fstatat resolves bare names against
  // it, so no paths are joined.
  const int dir_fd = ::dirfd(dir);
  entries->clear();
  while (struct dirent* de = ::readdir(dir)) {
    const char* name = de->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    FolderEntry entry;
    entry.name = name;
    struct stat st;
    bool is_link = de->d_type == DT_LNK;
    // Some file systems do not report a type here. The lstat-like call fills `st`, which the
    // DT_UNKNOWN branch below reuses for kind and size.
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
        // Keeps the low 32 bits only: a 5 GiB file gives 1073741824.
        entry.size_low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(st.st_size));
      }
    }
    entries->push_back(std::move(entry));
  }
  ::closedir(dir);
  return true;
}

}  // namespace zek
