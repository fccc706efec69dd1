// The settings zek-search starts from: the user's settings file, read only.
#ifndef ZEK_APP_CLI_STORED_SETTINGS_H_
#define ZEK_APP_CLI_STORED_SETTINGS_H_

#include "core/settings/settings.h"

namespace zek::cli {

// The record as the settings file holds it, with the defaults (DicDir the
// home folder's "DIC/") where the file or a value is missing. The file is
// never created or written.
Settings LoadStoredSettings();

}  // namespace zek::cli

#endif  // ZEK_APP_CLI_STORED_SETTINGS_H_
