/*
 * Replaces a file by filling a temporary one beside it and renaming that over the target. The
 * replacement makes the folder, takes over the old mode, writes and syncs the data, then runs the
 * caller's hook just before the rename. Once the temporary file exists, a failure goes through one
 * cleanup that removes it.
 */
#include "platform/posix/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace zek {
namespace {

// Symbolic links followed to reach the file before giving up (as ELOOP does).
constexpr int kMaxLinkDepth = 40;

}  // namespace

std::string ParentFolder(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The recursion climbs to the nearest existing folder; ParentFolder gives "/" and "." back
// unchanged, which ends it.
bool MakeFolders(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (errno != ENOENT) return false;
  std::string parent = ParentFolder(folder);
  if (parent != folder && !MakeFolders(parent)) return false;
  if (::mkdir(folder.c_str(), 0700) == 0) return true;
  // Another process may have made the folder since the stat, so EEXIST is success when a folder is
  // there.
  return errno == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ResolveLinks(const std::string& path, std::string* resolved) {
  std::string p = path;
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat st;
    // A path lstat cannot read counts as resolved, so a dangling link yields the missing file's
    // name.
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *resolved = p;
      return true;
    }
    std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n;
    while ((n = ::readlink(p.c_str(), buffer.data(), buffer.size())) ==
           static_cast<ssize_t>(buffer.size())) {
      buffer.resize(buffer.size() * 2);  // the link grew since lstat
    }
    if (n <= 0) return false;
    std::string target(buffer.data(), static_cast<std::size_t>(n));
    // A relative target starts from the link's own folder: /a/b holding c/d becomes /a/c/d.
    p = target[0] == '/' ? target : ParentFolder(p) + "/" + target;
  }
  return false;
}

bool ReplaceFileAtomically(const std::string& target, std::string_view bytes,
                           const FileWriteFunction& write,
                           const std::function<bool()>& before_rename) {
  const std::string folder = ParentFolder(target);
  if (!MakeFolders(folder)) return false;

  mode_t mode = 0600;
  struct stat st;
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 07777;

  // Being in the target's folder keeps both names on one file system, which rename needs.
  std::string temp = target + ".tmpXXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  auto fail = [&]() {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return false;
  };
  if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0 || ::fchmod(fd, mode) != 0) return fail();
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write ? write(fd, bytes.data() + done, bytes.size() - done)
                      : ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes is a failure too, since retrying it could loop forever.
    if (n <= 0) return fail();
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return fail();
  int closing = fd;
  // Cleared first so that fail() cannot close the descriptor twice.
  fd = -1;
  if (::close(closing) != 0) return fail();
  if (before_rename && !before_rename()) return fail();
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail();

  // The new file is in place; a folder that cannot be synced cannot undo that.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace zek
