#include "app/cli/stored_settings.h"

#include <memory>
#include <string>

#include "platform/user_settings.h"

namespace zek::cli {

Settings LoadStoredSettings() {
  Settings settings;
  std::string default_dic_dir = DefaultDicDir();
  // What a failed or missing value leaves in place is the default too; so is
  // what a store that cannot be opened (no home folder) leaves.
  CopyBounded(settings.DicDir, sizeof settings.DicDir, default_dic_dir);
  std::unique_ptr<SettingsStore> store = NewUserSettingsStore(SettingsAccess::kReadOnly);
  (void)SettingsLoad(settings, *store, default_dic_dir);
  return settings;
}

}  // namespace zek::cli
