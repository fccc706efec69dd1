#include "app/cli/stored_settings.h"

#include <string>

#include "platform/posix/settings_file.h"

namespace zek::cli {

Settings LoadStoredSettings() {
  Settings settings;
  std::string default_dic_dir = SettingsFileStore::DefaultDicDir();
  // What a failed or missing value leaves in place is the default too.
  CopyBounded(settings.DicDir, sizeof settings.DicDir, default_dic_dir);
  std::string path = SettingsFileStore::DefaultPath();
  if (path.empty()) return settings;
  SettingsFileStore store(path, SettingsFileStore::Mode::kReadOnly);
  (void)SettingsLoad(settings, store, default_dic_dir);
  return settings;
}

}  // namespace zek::cli
