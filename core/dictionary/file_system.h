// FileSystem: the platform's file reading and folder listing, as the
// dictionary reader and the discovery need them.
//
// Implementations: platform/posix (open/fstat/read, opendir), platform/win32,
// and an in-memory tree in tests/support. Every method may be called from any
// thread; an implementation holds no state that two calls share.
//
// Every implementation says how it opens a file for reading piece by piece:
// the platforms read at an offset; a wrapper or an in-memory tree may serve
// the pieces from the whole file on purpose (OpenWholeFile).
#ifndef ZEK_CORE_DICTIONARY_FILE_SYSTEM_H_
#define ZEK_CORE_DICTIONARY_FILE_SYSTEM_H_

#include <cstddef>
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

// One regular file opened for reading piece by piece: what the search run
// scans through a bounded window and the viewer reads its entry from. Its
// size is taken when it is opened and never changes: bytes past what the
// file still holds (it shrank), and bytes a failing read could not get, read
// as zero bytes, as DicOpen leaves a shrunk file's missing bytes zero.
//
// ReadAt may be called from several threads at once.
class ReadableFile {
 public:
  virtual ~ReadableFile() = default;

  [[nodiscard]] std::int64_t size() const { return size_; }

  // Fills buffer[0, n) with the bytes [offset, offset + n) of the file.
  // REQUIRES: 0 <= offset and offset + n <= size().
  virtual void ReadAt(std::int64_t offset, char* buffer, std::size_t n) = 0;

 protected:
  explicit ReadableFile(std::int64_t size) : size_(size) {}

 private:
  const std::int64_t size_;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  [[nodiscard]] virtual PathStyle path_style() const = 0;

  // Reads the regular file at `path` whole into a new zero-filled block of
  // size + 1 bytes. Fails (returns false) for a missing or unreadable file, for
  // anything that is not a regular file, and for files of 2 GiB or more.
  [[nodiscard]] virtual bool ReadWholeFile(const char* path, std::unique_ptr<char[]>* data,
                                           std::int32_t* size) = 0;

  // Opens the regular file at `path` for reading piece by piece; nothing for
  // the files ReadWholeFile fails on.
  [[nodiscard]] virtual std::unique_ptr<ReadableFile> OpenFile(const char* path) = 0;

  // Lists one folder (a path ending in the separator) without "." and "..", in
  // any order. False when the folder cannot be listed.
  [[nodiscard]] virtual bool ListFolder(const char* folder, std::vector<FolderEntry>* entries) = 0;
};

// A ReadableFile over the whole of `path` as fs.ReadWholeFile reads it, held
// in memory while it is open; nothing where that fails. For file systems
// whose files are in memory anyway, and wrappers that must see every read as
// one ReadWholeFile.
[[nodiscard]] std::unique_ptr<ReadableFile> OpenWholeFile(FileSystem& fs, const char* path);

}  // namespace zek

#endif  // ZEK_CORE_DICTIONARY_FILE_SYSTEM_H_
