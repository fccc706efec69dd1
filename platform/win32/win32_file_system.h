// Win32FileSystem: FileSystem on Windows through the ANSI functions, so paths
// are code page 932 bytes. Thread-safe (holds no state).
#ifndef ZEK_PLATFORM_WIN32_WIN32_FILE_SYSTEM_H_
#define ZEK_PLATFORM_WIN32_WIN32_FILE_SYSTEM_H_

#include <windows.h>

#include "core/dictionary/file_system.h"

namespace zek {

// How one listed entry is taken. A folder that is a symbolic link or a
// mount point (a junction) is never descended into, so links cannot make
// the descent endless, nor is it a file; other reparse points (cloud
// placeholders, deduplicated files) are ordinary folders and files. A name
// holding "?" is one the ANSI code page could not spell: it cannot be
// opened by that name and is skipped.
[[nodiscard]] EntryKind ClassifyFindData(const WIN32_FIND_DATAA& data);

class Win32FileSystem final : public FileSystem {
 public:
  PathStyle path_style() const override { return PathStyle::kWindows; }

  // Refuses anything that is not a disk file (a device such as CON, a pipe)
  // and sizes of 2 GiB or more. Bytes a shrinking file no longer has stay
  // zero.
  bool ReadWholeFile(const char* path, std::unique_ptr<char[]>* data, std::int32_t* size) override;

  // Opened as ReadWholeFile opens, and kept open until the ReadableFile goes:
  // ReadFile at any offset from any thread, the cache told the file is
  // scanned from start to end.
  std::unique_ptr<ReadableFile> OpenFile(const char* path) override;

  // FindFirstFileA over the folder followed by "*.*".
  bool ListFolder(const char* folder, std::vector<FolderEntry>* entries) override;
};

}  // namespace zek

#endif  // ZEK_PLATFORM_WIN32_WIN32_FILE_SYSTEM_H_
