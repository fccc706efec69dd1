// FakeFileSystem: an in-memory folder tree for discovery and search tests.
// Paths use "/"; folders are implied by the files and folders below them.
// Hooks let a test change the tree between the two discovery passes.
#ifndef ZEK_TESTS_SUPPORT_FAKE_FILE_SYSTEM_H_
#define ZEK_TESTS_SUPPORT_FAKE_FILE_SYSTEM_H_

#include <functional>
#include <map>
#include <set>
#include <string>

#include "core/dictionary/file_system.h"

namespace zek::testing {

class FakeFileSystem : public FileSystem {
 public:
  // Adds (or replaces) a file; its folders come into being.
  void AddFile(const std::string& path, std::string bytes);
  // Adds an empty folder.
  void AddFolder(const std::string& path);
  // Adds a symbolic link to a folder (listed as kSkip).
  void AddFolderLink(const std::string& path);
  void Remove(const std::string& path);
  // The size the listing reports for `path`, if it should differ from the bytes.
  void SetListedSize(const std::string& path, std::uint32_t size) { listed_size_[path] = size; }
  // Folders that cannot be listed.
  void MakeUnlistable(const std::string& folder) { unlistable_.insert(folder); }

  PathStyle path_style() const override { return style_; }
  void set_path_style(PathStyle style) { style_ = style; }
  bool ReadWholeFile(const char* path, std::unique_ptr<char[]>* data, std::int32_t* size) override;
  // The files are in memory: served from a whole copy.
  std::unique_ptr<ReadableFile> OpenFile(const char* path) override {
    return OpenWholeFile(*this, path);
  }
  bool ListFolder(const char* folder, std::vector<FolderEntry>* entries) override;

  // Called at the start of every ListFolder with the folder listed.
  std::function<void(const std::string&)> on_list;
  int list_calls = 0;

 private:
  std::map<std::string, std::string> files_;
  std::set<std::string> folders_{"/"};
  std::set<std::string> folder_links_;
  std::map<std::string, std::uint32_t> listed_size_;
  std::set<std::string> unlistable_;
  PathStyle style_ = PathStyle::kPosix;
};

}  // namespace zek::testing

#endif  // ZEK_TESTS_SUPPORT_FAKE_FILE_SYSTEM_H_
