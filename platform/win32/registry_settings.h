// RegistrySettingsStore: the settings key in the Windows registry, spelled
// in code page 932 through the ANSI functions.
//
// Open() is RegCreateKeyExA (non-volatile, empty class, KEY_ALL_ACCESS) and
// reports its disposition; a read-only store opens with RegOpenKeyExA and
// takes a missing key for a new one without creating it. Values are read
// with RegQueryValueExA into a scratch buffer as large as the largest field
// (260 bytes): a value that does not fit is a failed value, and the buffer,
// whose content RegQueryValueExA leaves undefined then, is never handed on.
// The type a value is stored with is not examined. SetValue() is
// RegSetValueExA storing exactly the bytes given (a text without its
// terminator, which RegSetValueExA would otherwise add by itself).
#ifndef ZEK_PLATFORM_WIN32_REGISTRY_SETTINGS_H_
#define ZEK_PLATFORM_WIN32_REGISTRY_SETTINGS_H_

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/settings/settings_store.h"

namespace zek {

// The key under HKEY_CURRENT_USER that holds the user's settings.
inline constexpr char kSettingsKeyPath[] = "Software\\Qo.\\ZEK";

class RegistrySettingsStore final : public SettingsStore {
 public:
  enum class Mode { kReadWrite, kReadOnly };

  // `root` and `path` name the key; tests use keys of their own.
  RegistrySettingsStore(HKEY root, std::string path, Mode mode = Mode::kReadWrite);
  ~RegistrySettingsStore() override;
  RegistrySettingsStore(const RegistrySettingsStore&) = delete;
  RegistrySettingsStore& operator=(const RegistrySettingsStore&) = delete;

  [[nodiscard]] StoreOpen Open() override;
  [[nodiscard]] std::optional<std::string> QueryValue(std::string_view name) override;
  [[nodiscard]] bool SetValue(std::string_view name, ValueType type,
                              std::string_view bytes) override;
  [[nodiscard]] bool Close() override;

 private:
  HKEY root_;
  std::string path_;
  Mode mode_;
  HKEY key_ = nullptr;
};

}  // namespace zek

#endif  // ZEK_PLATFORM_WIN32_REGISTRY_SETTINGS_H_
