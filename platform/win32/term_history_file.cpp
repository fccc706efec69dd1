#include "platform/term_history_file.h"

#include <shlobj.h>
#include <windows.h>

#include <cstddef>
#include <string>

namespace zek {
namespace {

// The program's folder under the user's application data, and the file in it.
constexpr char kFolderName[] = "ZEK";
constexpr char kFileName[] = "history.txt";
// A hundred terms of at most 79 bytes and their line breaks fit many times
// over; a file larger than this is none of ours.
constexpr DWORD kMaxFileBytes = 64 * 1024;

// The user's application data folder, without a trailing backslash; empty
// when it cannot be told. The environment's APPDATA comes first, as the
// shell sets it from the same folder, so that a process may be pointed
// elsewhere (the tests run the real windows that way).
std::string AppDataFolder() {
  char path[MAX_PATH] = "";
  DWORD n = ::GetEnvironmentVariableA("APPDATA", path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) {
    if (FAILED(::SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) {
      return std::string();
    }
  }
  std::string folder(path);
  // Cut a final separator, but never the one of a drive's root.
  if (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

std::string HistoryFolder() {
  std::string base = AppDataFolder();
  if (base.empty()) return base;
  if (base.back() != '\\') base += '\\';
  return base + kFolderName;
}

class File {
 public:
  explicit File(HANDLE h) : h_(h) {}
  ~File() { Close(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  HANDLE get() const { return h_; }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  void Close() {
    if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_;
};

}  // namespace

std::string ReadTermHistoryFile() {
  const std::string folder = HistoryFolder();
  if (folder.empty()) return std::string();
  const std::string path = folder + "\\" + kFileName;
  File file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.ok()) return std::string();
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 || size.QuadPart > kMaxFileBytes) {
    return std::string();
  }
  std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size()) - done, &got,
                    nullptr) ||
        got == 0) {
      return std::string();
    }
    done += got;
  }
  return bytes;
}

bool WriteTermHistoryFile(std::string_view bytes) {
  if (bytes.size() > kMaxFileBytes) return false;
  const std::string folder = HistoryFolder();
  if (folder.empty()) return false;
  if (!::CreateDirectoryA(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
    return false;
  }
  // A file of its own beside the history, so that two copies of the program
  // writing at once never share one, and the history is replaced only by a
  // file written whole.
  char temp[MAX_PATH] = "";
  if (::GetTempFileNameA(folder.c_str(), "zek", 0, temp) == 0) return false;
  bool written = false;
  {
    File file(::CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
    if (file.ok()) {
      DWORD put = 0;
      written = (bytes.empty() || (::WriteFile(file.get(), bytes.data(),
                                               static_cast<DWORD>(bytes.size()), &put, nullptr) &&
                                   put == bytes.size())) &&
                ::FlushFileBuffers(file.get());
    }
  }
  const std::string path = folder + "\\" + kFileName;
  if (written &&
      ::MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  ::DeleteFileA(temp);
  return false;
}

}  // namespace zek
