// The user's home folder, where the settings file and the default DicDir are
// found on Linux. Any thread (it reads the environment, which nothing in ZEK
// writes).
#ifndef ZEK_PLATFORM_POSIX_HOME_FOLDER_H_
#define ZEK_PLATFORM_POSIX_HOME_FOLDER_H_

#include <optional>
#include <string>

namespace zek {

// The home folder without its trailing "/" ("" for "/" itself): $HOME when it
// is absolute, else the password database's entry; nothing when neither is.
[[nodiscard]] std::optional<std::string> HomeFolder();

}  // namespace zek

#endif  // ZEK_PLATFORM_POSIX_HOME_FOLDER_H_
