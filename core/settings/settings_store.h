// SettingsStore: the per-user store behind SettingsLoad and SettingsSave.
//
// The store models one registry key ("Software\Qo.\ZEK" under the current
// user) holding named values, each a type and a byte string. The Windows
// adapter is the registry itself; the Linux adapter is a REGEDIT4 file. Tests
// use an in-memory store. A store is used by one thread at a time.
#ifndef ZEK_CORE_SETTINGS_SETTINGS_STORE_H_
#define ZEK_CORE_SETTINGS_SETTINGS_STORE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zek {

// Registry value types as stored. Stored on disk: do not change the numbers.
enum class ValueType : std::uint32_t {
  kNone = 0,
  kSz = 1,      // REG_SZ
  kBinary = 3,  // REG_BINARY
  kDword = 4,   // REG_DWORD
};

enum class StoreOpen {
  kFailed,          // the key could neither be opened nor created
  kOpenedExisting,  // REG_OPENED_EXISTING_KEY
  kCreatedNew,      // REG_CREATED_NEW_KEY: this call made the key
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // Opens the key, creating it when it does not exist (RegCreateKeyExA).
  [[nodiscard]] virtual StoreOpen Open() = 0;

  // The stored bytes of a value, whatever its type; nothing when the value is
  // missing or cannot be read. REQUIRES: Open() succeeded.
  [[nodiscard]] virtual std::optional<std::string> QueryValue(std::string_view name) = 0;

  // Sets a value. A store may buffer writes until Close(). REQUIRES: Open()
  // succeeded.
  [[nodiscard]] virtual bool SetValue(std::string_view name, ValueType type,
                                      std::string_view bytes) = 0;

  // Closes the key. For a buffering store this is where the values reach the
  // disk; false means they did not.
  [[nodiscard]] virtual bool Close() = 0;
};

}  // namespace zek

#endif  // ZEK_CORE_SETTINGS_SETTINGS_STORE_H_
