/*
 * Reads whole files into memory and lists folders through Win32 handles, each held by an owner
 * that closes it on every return path. Failure is a false return, and the caller's outputs are
 * touched only once success is certain. A listing passes each find record through
 * ClassifyFindData(), which decides whether the entry is a file, a folder or something to skip.
 */
#include "platform/win32/win32_file_system.h"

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

 private:
  HANDLE h_;
};
using Handle = Owned<::CloseHandle>;
using FindHandle = Owned<::FindClose>;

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

bool Win32FileSystem::ReadWholeFile(const char* path, std::unique_ptr<char[]>* data,
                                    std::int32_t* size) {
  // Others may keep writing, renaming or deleting the file while it is read.
  Handle file(::CreateFileA(
      path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) return false;
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return false;
  LARGE_INTEGER file_size;
  if (!::GetFileSizeEx(file.get(), &file_size)) return false;
  if (file_size.QuadPart < 0 || file_size.QuadPart > kMaxFileSize) return false;
  const std::size_t n = static_cast<std::size_t>(file_size.QuadPart);
  // One byte more than the file, so that its content is followed by a zero that *size does not
  // count.
  std::unique_ptr<char[]> block(new (std::nothrow) char[n + 1]);
  if (!block) return false;
  std::size_t done = 0;
  while (done < n) {
    // ReadFile may return less than asked, hence the loop. The largest file, 0x7FFFFFFF bytes,
    // takes at least two rounds: 1 GiB, then one byte less than that.
    DWORD want = static_cast<DWORD>(n - done < kMaxReadChunk ? n - done : kMaxReadChunk);
    DWORD got = 0;
    if (!::ReadFile(file.get(), block.get() + done, want, &got, nullptr)) return false;
    if (got == 0) break;  // the file shrank since GetFileSizeEx
    done += got;
  }
  // Clears the spare byte and whatever a shrunken file left unread: with n = 10 and done = 6,
  // bytes 6 to 10 become zero while *size still says 10.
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
