#include "platform/win32/win32_file_system.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

namespace zek {
namespace {

constexpr LONGLONG kMaxFileSize = 0x7FFFFFFF;  // sizes are 32-bit signed counts
constexpr DWORD kMaxReadChunk = 1u << 30;

// A handle closed with `Close` when it goes; INVALID_HANDLE_VALUE is none.
template <BOOL(WINAPI* Close)(HANDLE)>
class Owned {
 public:
  explicit Owned(HANDLE h) : h_(h) {}
  ~Owned() {
    if (h_ != INVALID_HANDLE_VALUE) Close(h_);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  HANDLE get() const { return h_; }
  HANDLE release() {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return h;
  }

 private:
  HANDLE h_;
};
using Handle = Owned<::CloseHandle>;
using FindHandle = Owned<::FindClose>;

// An open handle read with ReadFile at an OVERLAPPED offset: each read names
// its own offset, so the scanning threads never race on the file position.
// The bytes a read cannot get (the file shrank, or the read failed) are zero.
class Win32ReadableFile final : public ReadableFile {
 public:
  Win32ReadableFile(HANDLE file, std::int64_t size) : ReadableFile(size), file_(file) {}

  void ReadAt(std::int64_t offset, char* buffer, std::size_t n) override {
    std::size_t done = 0;
    while (done < n) {
      const std::uint64_t at = static_cast<std::uint64_t>(offset) + done;
      OVERLAPPED where{};
      where.Offset = static_cast<DWORD>(at);
      where.OffsetHigh = static_cast<DWORD>(at >> 32);
      const DWORD want = static_cast<DWORD>(n - done < kMaxReadChunk ? n - done : kMaxReadChunk);
      DWORD got = 0;
      // ERROR_HANDLE_EOF, or got 0: the file shrank since GetFileSizeEx.
      if (!::ReadFile(file_.get(), buffer + done, want, &got, &where) || got == 0) break;
      done += got;
    }
    if (done < n) std::memset(buffer + done, 0, n - done);
  }

 private:
  const Handle file_;  // closed when the file goes
};

// Opens `path` as every reader does: a disk file (no device such as CON, no
// pipe) under 2 GiB. INVALID_HANDLE_VALUE else.
HANDLE OpenDiskFile(const char* path, std::int64_t* size) {
  // Others may keep writing, renaming or deleting the file while it is read.
  Handle file(::CreateFileA(
      path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) return INVALID_HANDLE_VALUE;
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return INVALID_HANDLE_VALUE;
  LARGE_INTEGER file_size;
  if (!::GetFileSizeEx(file.get(), &file_size)) return INVALID_HANDLE_VALUE;
  if (file_size.QuadPart < 0 || file_size.QuadPart > kMaxFileSize) return INVALID_HANDLE_VALUE;
  *size = file_size.QuadPart;
  return file.release();
}

}  // namespace

EntryKind ClassifyFindData(const WIN32_FIND_DATAA& data) {
  if (std::strchr(data.cFileName, '?') != nullptr) return EntryKind::kSkip;
  const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (!folder) return EntryKind::kFile;
  // dwReserved0 holds a reparse tag only when this attribute is set, so the attribute is tested
  // first.
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
      (data.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
       data.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT)) {
    return EntryKind::kSkip;
  }
  return EntryKind::kFolder;
}

std::unique_ptr<ReadableFile> Win32FileSystem::OpenFile(const char* path) {
  if (path == nullptr || path[0] == '\0') return nullptr;
  std::int64_t size = 0;
  const HANDLE file = OpenDiskFile(path, &size);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32ReadableFile>(file, size);
}

bool Win32FileSystem::ReadWholeFile(const char* path, std::unique_ptr<char[]>* data,
                                    std::int32_t* size) {
  std::int64_t file_size = 0;
  Handle file(OpenDiskFile(path, &file_size));
  if (file.get() == INVALID_HANDLE_VALUE) return false;
  const std::size_t n = static_cast<std::size_t>(file_size);
  std::unique_ptr<char[]> block(new (std::nothrow) char[n + 1]);
  if (!block) return false;
  std::size_t done = 0;
  while (done < n) {
    DWORD want = static_cast<DWORD>(n - done < kMaxReadChunk ? n - done : kMaxReadChunk);
    DWORD got = 0;
    if (!::ReadFile(file.get(), block.get() + done, want, &got, nullptr)) return false;
    if (got == 0) break;  // the file shrank since GetFileSizeEx
    done += got;
  }
  std::memset(block.get() + done, 0, n + 1 - done);
  *data = std::move(block);
  *size = static_cast<std::int32_t>(n);
  return true;
}

bool Win32FileSystem::ListFolder(const char* folder, std::vector<FolderEntry>* entries) {
  std::string pattern(folder);
  // No separator is added, so the folder must come with its own: "C:\DIC\" becomes "C:\DIC\*.*".
  pattern += "*.*";
  WIN32_FIND_DATAA data;
  FindHandle find(::FindFirstFileA(pattern.c_str(), &data));
  if (find.get() == INVALID_HANDLE_VALUE) {
    // An empty folder lists nothing; any other failure means it cannot be
    // listed.
    if (::GetLastError() != ERROR_FILE_NOT_FOUND) return false;
    entries->clear();
    return true;
  }
  entries->clear();
  do {
    // These two name the folder itself and its parent; following them would make a descent go
    // round forever. The continue still reaches FindNextFileA in the loop condition.
    if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0) continue;
    FolderEntry entry;
    entry.name = data.cFileName;
    entry.kind = ClassifyFindData(data);
    if (entry.kind == EntryKind::kFile) entry.size_low = data.nFileSizeLow;
    entries->push_back(std::move(entry));
  } while (::FindNextFileA(find.get(), &data));
  return true;
}

}  // namespace zek
