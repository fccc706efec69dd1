// TempDir: a fresh folder under the system's temporary folder, removed with
// everything in it when the object goes.
#ifndef ZEK_TESTS_SUPPORT_TEMP_DIR_H_
#define ZEK_TESTS_SUPPORT_TEMP_DIR_H_

#include <string>
#include <string_view>

namespace zek::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, with a trailing separator ("/", "\\" on Windows).
  const std::string& path() const { return path_; }
  // Writes `bytes` to path() + relative, making the folders on the way.
  std::string Write(std::string_view relative, std::string_view bytes) const;
  std::string MakeFolder(std::string_view relative) const;

 private:
  std::string path_;
};

// The bytes of a file, or an empty string.
std::string ReadFileBytes(const std::string& path);

}  // namespace zek::testing

#endif  // ZEK_TESTS_SUPPORT_TEMP_DIR_H_
