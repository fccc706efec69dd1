// PosixFileSystem: FileSystem on POSIX. Thread-safe (holds no state).
#ifndef ZEK_PLATFORM_POSIX_POSIX_FILE_SYSTEM_H_
#define ZEK_PLATFORM_POSIX_POSIX_FILE_SYSTEM_H_

#include "core/dictionary/file_system.h"

namespace zek {

class PosixFileSystem final : public FileSystem {
 public:
  PathStyle path_style() const override { return PathStyle::kPosix; }

  // Opens with O_NONBLOCK so that a FIFO cannot block the open, then refuses
  // anything fstat does not call a regular file. Reads with a loop that takes
  // short reads and EINTR; bytes a shrinking file no longer has stay zero.
  bool ReadWholeFile(const char* path, std::unique_ptr<char[]>* data, std::int32_t* size) override;

  // Opened as ReadWholeFile opens, and kept open until the ReadableFile goes:
  // pread at any offset from any thread, posix_fadvise SEQUENTIAL on the
  // whole file.
  std::unique_ptr<ReadableFile> OpenFile(const char* path) override;

  // A symbolic link to a folder is reported as kSkip (never descended, so
  // links cannot make the descent endless); a link to anything else is a
  // file with its target's size.
  bool ListFolder(const char* folder, std::vector<FolderEntry>* entries) override;
};

}  // namespace zek

#endif  // ZEK_PLATFORM_POSIX_POSIX_FILE_SYSTEM_H_
