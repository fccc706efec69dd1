// The entry a viewer window shows: its text, its row count and its link
// commands, read again from the dictionary file an EntryLocator names.
//
// The viewer reads differently from the search: an entry runs from its
// headword line to the next empty line or the next headword line, every line
// in between is shown whatever it begins with, and only "★" and "◆" lines
// (at bytes 8-9, the headword line included) become link commands.
//
// Used by every window program (Qt, Win32) and the viewer fuzzer. Pure apart
// from reading the file through the FileSystem; any thread.
#ifndef ZEK_FRONTEND_ENTRY_TEXT_H_
#define ZEK_FRONTEND_ENTRY_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dictionary/dic_format.h"
#include "frontend/match_spans.h"

namespace zek {

class FileSystem;
struct DicFile;
struct DicTable;
class ResultStore;

// The viewer's text buffer, terminating zero byte included: an entry that
// does not fit ends with the last line that fits whole.
inline constexpr std::size_t kViewerTextCapacity = 65535;
// Link commands per viewer; the 33rd link line adds nothing.
inline constexpr std::size_t kMaxViewerLinks = 32;
// Command number of link n is kFirstLinkCommand + n (500-531).
inline constexpr int kFirstLinkCommand = 500;
// A link target slot: 80 bytes, so a command enters at most 79 bytes.
inline constexpr std::size_t kLinkTargetCapacity = 80;

struct ViewerLink {
  std::string label;   // the whole link target, code page 932: the menu text
  std::string target;  // what the command enters: LinkCommandText of the label
};

struct ViewerEntry {
  std::string text;               // code page 932; every shown line followed by CR LF
  std::uint32_t row_count = 1;    // lines shown + 1: room for one row below the last line
  std::vector<ViewerLink> links;  // at most kMaxViewerLinks
};

// Reads the entry whose headword line starts at the file's read position.
ViewerEntry ReadViewerEntry(DicFile& file);

// Opens the file of the locator's row and reads the entry from its offset
// on (that entry's bytes only, not the whole file). A row outside the table, an empty path or a
// file that cannot be opened give the empty entry (no text, one row, no links).
ViewerEntry OpenViewerEntry(const DicTable& table, EntryLocator locator, FileSystem& fs);

// The headword of a viewer's text (its first line's, suffix included), what
// "この語へのリンクを検索" looks for; empty when the first line is no
// headword line (an entry that could not be read).
std::string_view EntryHeadword(std::string_view entry_text);

// A result row's entry as a viewer or a preview pane shows it: the entry
// read again from its file, and what the run that listed the row matched in
// it. The viewer and the pane take it from here, so the two cannot differ.
struct RowEntry {
  ViewerEntry entry;
  std::vector<MatchSpan> marks;  // EntryMatchSpans of entry.text; none without rules
};

// Row `row` of the store (its order as shown); a row outside the store gives
// the empty entry. `rules`: what the run that listed the store's rows
// matched, or nullptr for no marks.
RowEntry EntryForRow(const ResultStore& store, std::size_t row, const MatchRules* rules,
                     const DicTable& table, FileSystem& fs);

// What a link command enters for a target: the target up to its first " ("
// at a character boundary (the suffix a search cuts from headwords and
// targets alike), then at most 79 bytes, never ending in the first byte of a
// double-byte character.
std::string_view LinkCommandText(std::string_view target);

// What a copy of the result list's selected rows puts on the clipboard, code
// page 932: the rows' headwords, or (whole_entries) their entries as a viewer
// shows them (OpenViewerEntry, every line ending in CR LF), in the order
// given, with `line_end` between two of them: a line break between two
// headwords, so an empty line between two entries. Rows outside the store
// are left out; empty when none is left (the clipboard then keeps what it
// holds).
std::string SelectedRowsText(const ResultStore& store, std::span<const int> rows,
                             bool whole_entries, const DicTable& table, FileSystem& fs,
                             std::string_view line_end);

}  // namespace zek

#endif  // ZEK_FRONTEND_ENTRY_TEXT_H_
