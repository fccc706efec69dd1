// Where the user's settings live on this platform: the SettingsStore
// (core/settings/settings_store.h) behind SettingsLoad and SettingsSave, and
// the DicDir a new store starts with. Used by the desktop program (read and
// written) and by zek-search (read only). Implementations: platform/posix (a
// REGEDIT4 file in the user's configuration folder), platform/win32 (the
// registry key). Any thread; each store is used by one thread at a time.
#ifndef ZEK_PLATFORM_USER_SETTINGS_H_
#define ZEK_PLATFORM_USER_SETTINGS_H_

#include <memory>
#include <string>

#include "core/settings/settings_store.h"

namespace zek {

enum class SettingsAccess {
  kReadWrite,
  // For readers such as zek-search: nothing is ever created or written, and
  // a store that does not exist opens as kCreatedNew (so the load sets the
  // defaults).
  kReadOnly,
};

// The user's store; never null. When the platform cannot tell where it is
// (no home folder), its Open() fails, so a load leaves the record as it was.
[[nodiscard]] std::unique_ptr<SettingsStore> NewUserSettingsStore(SettingsAccess access);

// The DicDir the defaults hold on this platform, with its trailing separator.
[[nodiscard]] std::string DefaultDicDir();

}  // namespace zek

#endif  // ZEK_PLATFORM_USER_SETTINGS_H_
