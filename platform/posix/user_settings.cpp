#include "platform/user_settings.h"

#include "platform/posix/home_folder.h"
#include "platform/posix/settings_file.h"

namespace zek {

std::unique_ptr<SettingsStore> NewUserSettingsStore(SettingsAccess access) {
  // An empty path (no home folder) is a store whose Open() fails.
  return std::make_unique<SettingsFileStore>(SettingsFileStore::DefaultPath(),
                                             access == SettingsAccess::kReadOnly
                                                 ? SettingsFileStore::Mode::kReadOnly
                                                 : SettingsFileStore::Mode::kReadWrite);
}

// Without a known home folder the default falls back to "/DIC/", the nearest
// thing to the registry's "C:\DIC\".
std::string DefaultDicDir() { return HomeFolder().value_or("") + "/DIC/"; }

}  // namespace zek
