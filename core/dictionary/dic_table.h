// DicTable: the dictionary files found under DicDir by the last search.
//
// Rebuilt by the search run on its worker thread at the start of every search,
// before any result exists; read afterwards by the worker and, once results
// are listed, by the user-interface thread (viewers). The front-end owns the
// one table of the program and never lets a viewer read it while a rebuild is
// under way (the result list is emptied before a search starts).
#ifndef ZEK_CORE_DICTIONARY_DIC_TABLE_H_
#define ZEK_CORE_DICTIONARY_DIC_TABLE_H_

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/sjis.h"

namespace zek {

class FileSystem;

struct DicTableEntry {
  std::uint32_t size = 0;         // low 32 bits of the size when listed
  char path[kPathCapacity] = "";  // OS narrow encoding; empty for an unfilled row
};

struct DicTable {
  // DicCount rows: as many as the counting pass found. Rows the filling pass
  // did not reach (files that vanished) stay zero.
  std::vector<DicTableEntry> rows;

  [[nodiscard]] std::int32_t DicCount() const { return static_cast<std::int32_t>(rows.size()); }
};

enum class RebuildResult {
  kDone,     // the table holds what the two passes found
  kStopped,  // a stop request ended the rebuild; the table is empty
};

// The folder with the separator appended unless it already ends in one; an
// empty folder becomes the root. On kWindows the last character is found by
// stepping code page 932 characters, so a trailing 表 (0x95 0x5C) is no "\".
std::string NormalizeFolder(std::string_view folder, bool windows_style);

// Whether a file name ends in `ext`, compared byte for byte over its last n
// bytes with ASCII letters case folded.
bool HasDicExtension(std::string_view name, std::string_view ext);

// Replaces `table` with the dictionary files under `dic_dir` (any depth), each
// folder's entries in ascending byte order of their names, a subfolder's files
// where the subfolder stands. Paths over 259 bytes are skipped, never cut.
// `run_flag`, when given, is tested between folder entries: once it is not 1
// the rebuild ends with an empty table.
RebuildResult RebuildDicTable(DicTable& table, std::string_view dic_dir, std::string_view dic_ext,
                              FileSystem& fs, const std::atomic<std::int32_t>* run_flag = nullptr);

}  // namespace zek

#endif  // ZEK_CORE_DICTIONARY_DIC_TABLE_H_
