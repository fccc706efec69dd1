/*
 * Fills a DicTable with the dictionary files found below a folder. RebuildDicTable normalises the
 * folder and the extension, then runs the same recursive descent twice: once to count the files,
 * once to write their paths and sizes into rows allocated in between. Both passes poll the run
 * flag, and a stop in either leaves the table empty.
 */
#include "core/dictionary/dic_table.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/dictionary/file_system.h"

namespace zek {
namespace {

// Longest path a row can hold, leaving one byte for the terminator.
constexpr std::size_t kMaxPath = kPathCapacity - 1;

char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c; }

// One pass of the descent. A counting pass has no table; a filling pass stops
// filling at capacity and drops files that appeared since the count.
class FolderScan {
 public:
  FolderScan(FileSystem& fs, std::string_view ext, char separator,
             const std::atomic<std::int32_t>* run_flag)
      : fs_(fs), ext_(ext), separator_(separator), run_flag_(run_flag) {}

  // Returns false when a stop request ended the scan.
  bool DicScanFolder(std::int32_t& count, std::int32_t capacity, const std::string& folder,
                     DicTable* table) {
    std::vector<FolderEntry> entries;
    // A folder that cannot be listed counts as empty; only a stop request returns false.
    if (!fs_.ListFolder(folder.c_str(), &entries)) return true;
    // Sorting makes the row order independent of the order in which the file system lists names.
    // Files and subfolders are sorted together, so a folder's files land between its neighbours.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    for (const FolderEntry& entry : entries) {
      // Any value other than 1 means stop; a null flag means the scan cannot be stopped.
      if (run_flag_ != nullptr && run_flag_->load(std::memory_order_relaxed) != 1) return false;
      if (entry.name.empty() || entry.name == "." || entry.name == "..") continue;
      if (entry.kind == EntryKind::kSkip) continue;
      if (entry.kind == EntryKind::kFolder) {
        // The + 1 is for the separator added below.
        if (folder.size() + entry.name.size() + 1 > kMaxPath) continue;
        std::string sub = folder + entry.name;
        sub += separator_;
        // Passes a stop up through every level of the recursion.
        if (!DicScanFolder(count, capacity, sub, table)) return false;
        continue;
      }
      if (!HasDicExtension(entry.name, ext_)) continue;
      if (folder.size() + entry.name.size() > kMaxPath) continue;
      if (table == nullptr) {
        if (count < INT32_MAX) ++count;
      } else if (count < capacity) {
        DicTableEntry& row = table->rows[static_cast<std::size_t>(count)];
        row.size = entry.size_low;
        // The length check above guarantees that both parts and the terminator fit.
        std::memcpy(row.path, folder.data(), folder.size());
        std::memcpy(row.path + folder.size(), entry.name.data(), entry.name.size());
        row.path[folder.size() + entry.name.size()] = '\0';
        ++count;
      }
    }
    return true;
  }

 private:
  FileSystem& fs_;
  std::string_view ext_;
  char separator_;
  const std::atomic<std::int32_t>* run_flag_;
};

}  // namespace

std::string NormalizeFolder(std::string_view folder, bool windows_style) {
  const char separator = windows_style ? '\\' : '/';
  std::string result(folder);
  // A folder text holds no zero byte; whatever follows one is not part of it.
  result.resize(std::strlen(result.c_str()));
  bool ends_in_separator = false;
  if (windows_style) {
    const char* p = result.c_str();
    const char* last = nullptr;
    while (*p != '\0') {
      last = p;
      p = CharNext(p);
    }
    // Walks by character because a double-byte character can end in the backslash's value: 0x95
    // 0x5C is one character and still needs a separator. Only a last step of one byte can be a
    // real separator.
    ends_in_separator = last != nullptr && p - last == 1 && *last == separator;
  } else {
    ends_in_separator = !result.empty() && result.back() == separator;
  }
  if (!ends_in_separator) result += separator;
  return result;
}

bool HasDicExtension(std::string_view name, std::string_view ext) {
  // An empty extension passes every test here and matches all names.
  if (name.size() < ext.size()) return false;
  std::string_view tail = name.substr(name.size() - ext.size());
  for (std::size_t i = 0; i < ext.size(); ++i) {
    if (ToUpperAscii(tail[i]) != ToUpperAscii(ext[i])) return false;
  }
  return true;
}

RebuildResult RebuildDicTable(DicTable& table, std::string_view dic_dir, std::string_view dic_ext,
                              FileSystem& fs, const std::atomic<std::int32_t>* run_flag) {
  table.rows.clear();
  table.rows.shrink_to_fit();
  const bool windows_style = fs.path_style() == PathStyle::kWindows;
  std::string folder = NormalizeFolder(dic_dir, windows_style);
  // A folder that cannot hold a file name within the path limit has no files.
  if (folder.size() > kMaxPath) return RebuildResult::kDone;
  // This local string must outlive the scan, which keeps only a view of it.
  std::string ext(dic_ext.substr(0, std::min(dic_ext.size(), kExtCapacity - 1)));
  ext.resize(std::strlen(ext.c_str()));

  FolderScan scan(fs, ext, windows_style ? '\\' : '/', run_flag);
  std::int32_t counter = 0;
  // Counting pass: without a table, the capacity of 0 is not looked at.
  if (!scan.DicScanFolder(counter, 0, folder, nullptr)) return RebuildResult::kStopped;
  try {
    table.rows.resize(static_cast<std::size_t>(counter));
  } catch (const std::bad_alloc&) {
    // Running out of memory yields an empty table and still reports kDone.
    table.rows.clear();
    return RebuildResult::kDone;
  }
  std::int32_t filled = 0;
  // The count becomes the capacity, so files added between the passes cannot write past the rows.
  if (!scan.DicScanFolder(filled, counter, folder, &table)) {
    table.rows.clear();
    table.rows.shrink_to_fit();
    return RebuildResult::kStopped;
  }
  return RebuildResult::kDone;
}

}  // namespace zek
