#include "platform/default_file_system.h"

#include "platform/win32/win32_file_system.h"

namespace zek {

FileSystem& DefaultFileSystem() {
  // Never destroyed: a search worker left running at exit may still be
  // reading through it.
  static Win32FileSystem* const fs = new Win32FileSystem;
  return *fs;
}

}  // namespace zek
