// FileSystem: the platform's file reading and folder listing, as the
// dictionary reader and the discovery need them.
//
// Implementations: platform/posix (open/fstat/read, opendir), platform/win32,
// and an in-memory tree in tests/support. Every method may be called from any
// thread; an implementation holds no state that two calls share.
#ifndef ZEK_CORE_DICTIONARY_FILE_SYSTEM_H_
#define ZEK_CORE_DICTIONARY_FILE_SYSTEM_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zek {

enum class EntryKind {
  kFile,    // anything that is not a folder: tested against the extension
  kFolder,  // a real folder: descended into
  kSkip,    // neither (a symbolic link to a folder): never descended, never a file
};

struct FolderEntry {
  std::string name;  // OS narrow encoding, without the folder
  EntryKind kind = EntryKind::kFile;
  std::uint32_t size_low = 0;  // low 32 bits of the size, as listed
};

// How the OS spells paths: the separator, and whether a folder's last
// character is found by stepping code page 932 characters (Windows' narrow
// encoding) or by its last byte (UTF-8).
enum class PathStyle { kPosix, kWindows };

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  [[nodiscard]] virtual PathStyle path_style() const = 0;

  // Reads the regular file at `path` whole into a new zero-filled block of
  // size + 1 bytes. Fails (returns false) for a missing or unreadable file, for
  // anything that is not a regular file, and for files of 2 GiB or more.
  [[nodiscard]] virtual bool ReadWholeFile(const char* path, std::unique_ptr<char[]>* data,
                                           std::int32_t* size) = 0;

  // Lists one folder (a path ending in the separator) without "." and "..", in
  // any order. False when the folder cannot be listed.
  [[nodiscard]] virtual bool ListFolder(const char* folder, std::vector<FolderEntry>* entries) = 0;
};

}  // namespace zek

#endif  // ZEK_CORE_DICTIONARY_FILE_SYSTEM_H_
