// The Win32 program: what its windows and its worker share for the whole run,
// and the program entry (the command line's term handed to a running
// program, or: viewer class registered, settings loaded, the main window run
// until it is closed, settings saved, exit code 0).
#ifndef ZEK_APP_WIN32_PROGRAM_H_
#define ZEK_APP_WIN32_PROGRAM_H_

#include <windows.h>

#include <chrono>

#include "core/dictionary/dic_table.h"
#include "core/dictionary/file_system.h"
#include "core/settings/settings.h"
#include "frontend/search_session.h"
#include "platform/thread_executor.h"

namespace zek::win32 {

// Threads: `settings` is the UI thread's (a search works on its own copy);
// `table` is written by the worker only while it rebuilds it at the start of
// a search (the result list is empty then, so no viewer can read it) and
// read afterwards by the worker and the UI thread; `session` is the UI
// thread's (see frontend/search_session.h).
struct ProgramState {
  ProgramState(FileSystem& file_system, HINSTANCE module)
      : instance(module), fs(file_system), session(table, fs, ProcessExecutor()) {}
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;

  HINSTANCE instance;  // the source of "ZEKDLG", "ZEKCFG" and "ZEKPOPUP"
  Settings settings;
  DicTable table;
  FileSystem& fs;
  SearchSession session;  // last: its worker uses the members above
};

// Waits at most `timeout` for the worker to end, answering the messages it
// sends meanwhile (a worker blocked in a SendMessage to a window that is gone
// is let go only when this thread looks at its queue). True when none is left.
bool WaitForWorkerAnsweringSends(SearchSession& session, std::chrono::milliseconds timeout);

// The whole program. `zek.exe TERM` searches TERM at once, `zek.exe
// --clipboard` the clipboard text's first line; either, or a start without
// them, hands its term to a running program of this user's instead and
// ends with exit code 0 (that program only comes to the front without one).
int RunProgram(HINSTANCE instance);

}  // namespace zek::win32

#endif  // ZEK_APP_WIN32_PROGRAM_H_
