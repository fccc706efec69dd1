/*
 * Keeps files, folders and folder links as full path strings in ordered containers and answers
 * reads and listings from them. Folders are stored with a closing "/", which lets ListFolder find
 * children by a plain prefix test. Adding an entry also records the folders above it, while Remove
 * takes away only the file or link, so those folders stay.
 */
#include "tests/support/fake_file_system.h"

#include <cstring>

namespace zek::testing {
namespace {

// The result keeps its closing "/": "/d/x.DIC" gives "/d/". A folder path must lose its own last
// "/" first, or it would come back unchanged.
std::string ParentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/', path.size() - 1);
  return slash == std::string::npos ? "/" : path.substr(0, slash + 1);
}

}  // namespace

void FakeFileSystem::AddFile(const std::string& path, std::string bytes) {
  files_[path] = std::move(bytes);
  // For "/a/b/x" this records "/a/b/" and "/a/", then stops at "/", which folders_ holds from the
  // start.
  for (std::string p = ParentOf(path); p.size() > 1; p = ParentOf(p.substr(0, p.size() - 1))) {
    folders_.insert(p);
  }
}

void FakeFileSystem::AddFolder(const std::string& path) {
  std::string p = path.back() == '/' ? path : path + "/";
  for (; p.size() > 1; p = ParentOf(p.substr(0, p.size() - 1))) folders_.insert(p);
}

void FakeFileSystem::AddFolderLink(const std::string& path) {
  folder_links_.insert(path);
  AddFolder(ParentOf(path));
}

void FakeFileSystem::Remove(const std::string& path) {
  files_.erase(path);
  folder_links_.erase(path);
}

bool FakeFileSystem::ReadWholeFile(const char* path, std::unique_ptr<char[]>* data,
                                   std::int32_t* size) {
  auto it = files_.find(path);
  if (it == files_.end()) return false;
  std::unique_ptr<char[]> block(new char[it->second.size() + 1]);
  std::memcpy(block.get(), it->second.data(), it->second.size());
  // The closing zero lies beyond the size reported to the caller.
  block[it->second.size()] = '\0';
  *data = std::move(block);
  *size = static_cast<std::int32_t>(it->second.size());
  return true;
}

bool FakeFileSystem::ListFolder(const char* folder, std::vector<FolderEntry>* entries) {
  ++list_calls;
  std::string dir = folder;
  // The hook runs before the tree is looked at, so its changes already show in this listing.
  if (on_list) on_list(dir);
  if (!folders_.count(dir) || unlistable_.count(dir)) return false;
  entries->clear();
  // Deliberately in reverse order: the discovery must sort for itself.
  auto direct_child = [&](const std::string& path) -> std::string {
    // An empty result means no direct child. Under "/d/", the path "/d/a/" gives "a", while
    // "/d/a/x" leaves "a/x" and is passed over.
    if (path.size() <= dir.size() || path.compare(0, dir.size(), dir) != 0) return "";
    std::string rest = path.substr(dir.size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    return rest.find('/') == std::string::npos ? rest : "";
  };
  for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
    std::string name = direct_child(it->first);
    if (name.empty()) continue;
    auto listed = listed_size_.find(it->first);
    entries->push_back({name, EntryKind::kFile,
                        listed != listed_size_.end()
                            ? listed->second
                            : static_cast<std::uint32_t>(it->second.size())});
  }
  for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) {
    std::string name = direct_child(*it);
    if (!name.empty()) entries->push_back({name, EntryKind::kFolder, 0});
  }
  for (const std::string& link : folder_links_) {
    std::string name = direct_child(link);
    if (!name.empty()) entries->push_back({name, EntryKind::kSkip, 0});
  }
  return true;
}

}  // namespace zek::testing
