#include "platform/default_file_system.h"

#include "platform/posix/posix_file_system.h"

namespace zek {

FileSystem& DefaultFileSystem() {
  // Never destroyed: a search worker the desktop program leaves running at
  // exit may still be reading through it.
  static PosixFileSystem* const fs = new PosixFileSystem;
  return *fs;
}

}  // namespace zek
