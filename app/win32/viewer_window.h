// Viewer windows: the window class "ZEKWNDTXT" and OpenViewer, one window
// per opened entry. A viewer reads its entry again from the dictionary file
// when it is made, shows it in a read-only text box, sizes itself to the
// text, offers the entry's "★" and "◆" targets as link commands 500-531 in
// its window menu, then a search for what links to the entry, marks what the
// run that listed it matched, and snaps its size to whole rows while it is
// resized. The link commands are greyed while a search would refuse them;
// Escape closes a viewer, Ctrl+L and F6 go back to the main window's term
// box.
//
// UI thread only. Each viewer keeps its own state with its window.
#ifndef ZEK_APP_WIN32_VIEWER_WINDOW_H_
#define ZEK_APP_WIN32_VIEWER_WINDOW_H_

#include <windows.h>

#include <string>

#include "frontend/entry_text.h"

namespace zek::win32 {

struct ProgramState;

// Registers "ZEKWNDTXT" for the module; false when the system refuses.
bool RegisterViewerClass(HINSTANCE instance);

// A viewer of `entry` (read for its row, with the marks of the run that
// listed it), owned by the main window `owner`, with `title` (code page 932)
// as its caption; `beside_owner`: placed beside the main window rather than
// over its term box (while the main window shows its preview).
void OpenViewer(ProgramState& state, HWND owner, const char* title, RowEntry entry,
                bool beside_owner = false);

// Shows `entry` in the Unicode edit or rich edit control `box` as a viewer
// shows it: its text, its marks (those the box had before go), from its top.
void ShowEntryText(HWND box, const RowEntry& entry);

// A link command's or "この語へのリンクを検索(&B)"'s work in the main window
// `main_window`: `term` into its term box, then its search (for what links
// to the term, with `links_here`). Refused, as every link command is, while
// `state`'s session would refuse it (SearchSession::MayTakeLinkCommand).
void EnterLinkTerm(ProgramState& state, HWND main_window, const std::string& term, bool links_here);

// What "この語へのリンクを検索(&B)" searches for in an entry's text: its
// headword as a link command would enter it; empty for no entry.
std::string LinksHereTerm(const ViewerEntry& entry);

}  // namespace zek::win32

#endif  // ZEK_APP_WIN32_VIEWER_WINDOW_H_
