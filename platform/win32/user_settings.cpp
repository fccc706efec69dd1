/*
 * Binds the platform-neutral settings functions to the registry: each call makes a new store for
 * the current user's key, not yet opened, so a key that cannot be reached shows only at Open().
 */
#include "platform/user_settings.h"

#include "platform/win32/registry_settings.h"

namespace zek {

std::unique_ptr<SettingsStore> NewUserSettingsStore(SettingsAccess access) {
  return std::make_unique<RegistrySettingsStore>(HKEY_CURRENT_USER, kSettingsKeyPath,
                                                 access == SettingsAccess::kReadOnly
                                                     ? RegistrySettingsStore::Mode::kReadOnly
                                                     : RegistrySettingsStore::Mode::kReadWrite);
}

std::string DefaultDicDir() { return "C:\\DIC\\"; }

}  // namespace zek
