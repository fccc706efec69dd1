// Replacing a small file of the user's whole, so that a reader (or a crash)
// sees either the old bytes or the new, never half of them: the settings
// file and the term history file are written this way.
//
// Any thread, one writer of a path at a time.
#ifndef ZEK_PLATFORM_POSIX_ATOMIC_FILE_H_
#define ZEK_PLATFORM_POSIX_ATOMIC_FILE_H_

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zek {

// Stands in for ::write(2) on the temporary file, so that tests can make a
// write fail part-way as a full disk would. Empty: ::write.
using FileWriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// The folder part of `path`: "." when it has no "/", "/" for a file at the
// root.
[[nodiscard]] std::string ParentFolder(const std::string& path);

// Makes `folder` and its missing parents with mode 0700; true when it is a
// folder afterwards.
[[nodiscard]] bool MakeFolders(const std::string& folder);

// Follows symbolic links at the last component, dangling ones included, so
// that a replacement lands on the link's target and leaves the link alone.
// False on a loop or a link that cannot be read.
[[nodiscard]] bool ResolveLinks(const std::string& path, std::string* resolved);

// Replaces the file at `target` (not a symbolic link: resolve it first) with
// `bytes`: a temporary file beside it with the old file's mode (0600 for a
// new one), written, flushed, renamed over it, and the folder synced; the
// folder is made first when it is missing. `before_rename`, when given, runs
// once the new bytes are safe on disk and can abandon the replacement by
// returning false. False leaves the old file as it was and no temporary file
// behind.
[[nodiscard]] bool ReplaceFileAtomically(const std::string& target, std::string_view bytes,
                                         const FileWriteFunction& write = {},
                                         const std::function<bool()>& before_rename = {});

}  // namespace zek

#endif  // ZEK_PLATFORM_POSIX_ATOMIC_FILE_H_
