#include "frontend/entry_text.h"

#include "core/dictionary/dic_file.h"
#include "core/dictionary/dic_table.h"
#include "core/dictionary/file_system.h"
#include "core/search/find_text.h"
#include "core/text/sjis.h"
#include "frontend/result_store.h"

namespace zek {

std::string_view LinkCommandText(std::string_view target) {
  // A target usually carries its reading, "字引 (じびき)". Headwords and
  // targets are matched with that suffix cut away, so a term that kept it
  // could never be found: the command stops where the search cuts.
  std::size_t suffix = FindTextIn(target, " (");
  if (suffix != std::string_view::npos) target = target.substr(0, suffix);
  return CutAtCharacter(target, kLinkTargetCapacity - 1);
}

namespace {

// The entry from the lines `read_line(buffer, capacity)` delivers.
template <typename ReadLine>
ViewerEntry ReadEntry(ReadLine&& read_line) {
  ViewerEntry entry;
  char buffer[kLineCapacity];
  int headword_lines = 0;
  while (read_line(buffer, static_cast<std::int32_t>(sizeof buffer)) != nullptr) {
    std::string_view line = CleanLine(buffer);
    if (line.empty()) break;
    if (line[0] == '#' && ++headword_lines > 1) break;
    // The text, this line, CR LF and the terminator must fit the buffer.
    if (entry.text.size() + line.size() + 2 + 1 > kViewerTextCapacity) break;
    if (line.size() >= kLinkTargetStart &&
        IsViewerLinkMarker(static_cast<unsigned char>(line[8]),
                           static_cast<unsigned char>(line[9])) &&
        entry.links.size() < kMaxViewerLinks) {
      std::string_view target = LinkTargetOf(line);
      entry.links.push_back({std::string(target), std::string(LinkCommandText(target))});
    }
    ++entry.row_count;
    entry.text.append(line);
    entry.text.append("\r\n");
  }
  return entry;
}

}  // namespace

ViewerEntry ReadViewerEntry(DicFile& file) {
  return ReadEntry([&file](char* buffer, std::int32_t capacity) {
    return DicReadLine(buffer, capacity, &file);
  });
}

ViewerEntry OpenViewerEntry(const DicTable& table, EntryLocator locator, FileSystem& fs) {
  std::uint32_t row = LocatorRow(locator);
  if (row >= table.rows.size()) return ViewerEntry();
  const char* path = table.rows[row].path;
  if (path[0] == '\0') return ViewerEntry();
  std::unique_ptr<ReadableFile> file = fs.OpenFile(path);
  if (!file) return ViewerEntry();
  // Only the entry is read, from its offset on. Offsets past the end clamp
  // to the end, which gives the empty entry.
  DicLineStream lines(*file, LocatorOffset(locator));
  return ReadEntry(
      [&lines](char* buffer, std::int32_t capacity) { return lines.ReadLine(buffer, capacity); });
}

std::string_view EntryHeadword(std::string_view entry_text) {
  std::string_view first = entry_text.substr(0, entry_text.find("\r\n"));
  if (ClassifyLine(first) != LineKind::kHeadword) return {};
  return HeadwordOf(first);
}

RowEntry EntryForRow(const ResultStore& store, std::size_t row, const MatchRules* rules,
                     const DicTable& table, FileSystem& fs) {
  RowEntry shown;
  if (row >= store.size()) return shown;
  shown.entry = OpenViewerEntry(table, store.Row(row).locator, fs);
  if (rules != nullptr) shown.marks = EntryMatchSpans(shown.entry.text, *rules);
  return shown;
}

std::string SelectedRowsText(const ResultStore& store, std::span<const int> rows,
                             bool whole_entries, const DicTable& table, FileSystem& fs,
                             std::string_view line_end) {
  std::string text;
  bool first = true;
  for (int row : rows) {
    if (row < 0 || static_cast<std::size_t>(row) >= store.size()) continue;
    if (!first) text += line_end;
    first = false;
    const ResultRow& found = store.Row(static_cast<std::size_t>(row));
    if (whole_entries) {
      text += OpenViewerEntry(table, found.locator, fs).text;
    } else {
      text += found.headword;
    }
  }
  return text;
}

}  // namespace zek
