// Terms that come from outside the main window: the command line
// (`zek.exe TERM`, `zek.exe --clipboard`), a second start handing its term
// to the program already running, and the clipboard's text.
//
// One program at a time: a start finds the running main window by its
// dialog class and caption (FindWindowW sees only this user's session and
// desktop) and sends it the term as WM_COPYDATA, UTF-16 units without a
// terminating zero, tagged kOutsideTermTag; the running window checks what
// arrives (TermFromCopyData) before it takes anything.
//
// UI thread only (of either process).
#ifndef ZEK_APP_WIN32_OUTSIDE_TERM_H_
#define ZEK_APP_WIN32_OUTSIDE_TERM_H_

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/outside_term.h"

namespace zek::win32 {

// What the command line asks for.
struct StartRequest {
  bool clipboard = false;            // --clipboard: the clipboard's text is the term
  std::optional<std::wstring> term;  // TERM as the system gave it
};

// The arguments after the program's name: none, `--clipboard`, or TERM (the
// first argument; a term the shell split at its spaces comes back whole).
StartRequest ParseStartArguments(const std::vector<std::wstring>& arguments);

// The process's own wide command line, split as the system splits it.
std::vector<std::wstring> ProcessArguments();

// A term from outside under the term box's rule (TermBoxCheck).
TermCheck CheckOutsideTerm(std::wstring_view wide);
// What the status line says of a refused term, the term box's own words:
// the character it cannot hold, or its byte limit; empty for kOk and kEmpty.
std::wstring RefusalHint(const TermCheck& check);

// The clipboard's Unicode text, or none when it holds no text.
std::optional<std::wstring> ClipboardText(HWND owner);

// Whoever put the clipboard's contents there is this process (its main
// window, a viewer's text box or the preview pane).
bool ClipboardIsOurs();

// WM_COPYDATA's tag for a term handed over ("ZEKT").
inline constexpr ULONG_PTR kOutsideTermTag = 0x5A454B54;
// At most this many UTF-16 units are taken: far more than a term can have,
// so a longer one is refused as too long, not read whole.
inline constexpr std::size_t kMaxHandedUnits = 1024;

// The term in a WM_COPYDATA, or none when it is not one: another tag, an odd
// size, more than kMaxHandedUnits units or a zero unit inside. An empty term
// is a request to raise the window only.
std::optional<std::wstring> TermFromCopyData(const COPYDATASTRUCT& data);

// The running main window of another process of this user's session, or
// null.
HWND FindRunningMainWindow();

// Hands `term` (none: only raise) to the running main window `running`;
// true when it took it.
bool HandToRunningProgram(HWND running, const std::optional<std::wstring>& term);

}  // namespace zek::win32

#endif  // ZEK_APP_WIN32_OUTSIDE_TERM_H_
