// SettingsFileStore: the settings key kept in a REGEDIT4 file on Linux.
//
// The file holds the key "[HKEY_CURRENT_USER\Software\Qo.\ZEK]" in the syntax
// a registry export uses, so a user can read and edit it by hand:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Qo.\ZEK]
//   "Txt"=dword:00000001
//   "DicDir"="/home/user/DIC/"
//   "FntFace"=hex(1):41,00
//
// A text whose bytes print as UTF-8 is written quoted, with "\\" and "\""
// standing for a backslash and a quote; any other bytes (control bytes, bytes
// that are not UTF-8, a stored terminator) are written as hex(1). Reading also
// takes hex: and hex(N): of any type, and a value's bytes are handed out
// whatever its type. Key and value names match case-insensitively. A line that
// cannot be parsed is a failed value, never a crash.
//
// Open() reads the whole file; SetValue() only buffers; Close() rewrites the
// file once, atomically, keeping every line the program does not own (other
// keys and values, comments) where it was. One thread at a time.
#ifndef ZEK_PLATFORM_POSIX_SETTINGS_FILE_H_
#define ZEK_PLATFORM_POSIX_SETTINGS_FILE_H_

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings/settings_store.h"

namespace zek {

class SettingsFileStore final : public SettingsStore {
 public:
  enum class Mode {
    kReadWrite,
    // For readers such as zek-search: a missing file opens as kCreatedNew
    // without anything being created (so the load sets the defaults), every
    // SetValue() fails and nothing is ever written.
    kReadOnly,
  };

  // Stands in for ::write(2) on the temporary file, so that tests can make a
  // save fail part-way as a full disk would.
  using WriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

  explicit SettingsFileStore(std::string path, Mode mode = Mode::kReadWrite);
  ~SettingsFileStore() override;
  SettingsFileStore(const SettingsFileStore&) = delete;
  SettingsFileStore& operator=(const SettingsFileStore&) = delete;

  // "$XDG_CONFIG_HOME/Qo./ZEK/settings.reg", or "~/.config/..." when the
  // variable is unset or not absolute. Empty when no home folder is known.
  [[nodiscard]] static std::string DefaultPath();

  // An empty function restores ::write.
  void set_write_function(WriteFunction write);

  const std::string& path() const { return path_; }

  // Missing file: makes the folder (0700, parents too) and a file holding the
  // header and the key line, and returns kCreatedNew. A file that exists but
  // cannot be read (not a regular file, over 16 MiB, an I/O error) opens as
  // kOpenedExisting with no values; the next save then keeps it as
  // "settings.reg.bak" before replacing it.
  [[nodiscard]] StoreOpen Open() override;
  [[nodiscard]] std::optional<std::string> QueryValue(std::string_view name) override;
  [[nodiscard]] bool SetValue(std::string_view name, ValueType type,
                              std::string_view bytes) override;
  // Writes the buffered values, if any: a temporary file beside the file (or
  // beside a symbolic link's target) with the file's mode, flushed, renamed
  // over it, and the folder synced. False leaves the previous file intact.
  [[nodiscard]] bool Close() override;

 private:
  struct Parsed;

  bool WriteAtomically(const std::string& bytes, bool keep_backup);

  std::string path_;
  Mode mode_;
  WriteFunction write_;
  bool open_ = false;
  // The file was there but unreadable at some Open() of this store.
  bool unreadable_ = false;
  std::unique_ptr<Parsed> parsed_;
};

}  // namespace zek

#endif  // ZEK_PLATFORM_POSIX_SETTINGS_FILE_H_
