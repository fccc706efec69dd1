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

#include "core/dictionary/dic_format.h"

namespace zek {
struct MatchRules;
}

namespace zek::win32 {

struct ProgramState;

// Registers "ZEKWNDTXT" for the module; false when the system refuses.
bool RegisterViewerClass(HINSTANCE instance);

// A viewer of the entry at `locator`, owned by the main window `owner`, with
// `title` (code page 932) as its caption; with `marks`, the spans of the
// entry those rules match are marked (the rules of the run that listed it).
void OpenViewer(ProgramState& state, HWND owner, const char* title, EntryLocator locator,
                const MatchRules* marks = nullptr);

}  // namespace zek::win32

#endif  // ZEK_APP_WIN32_VIEWER_WINDOW_H_
