// ProgramState: the values the windows and the worker share for the whole
// run: the Settings record, the one DicTable, the file system, the term
// box's history and the search session (which owns RunFlag and the worker).
//
// Threads: `settings` is the UI thread's (a search works on its own copy);
// `table` is written by the worker only while it rebuilds it at the start of
// a search (the result list is empty then, so no viewer can read it) and read
// afterwards by the worker and the UI thread; `history` and `session` are
// the UI thread's (see frontend/search_session.h).
#ifndef ZEK_APP_QT_PROGRAM_STATE_H_
#define ZEK_APP_QT_PROGRAM_STATE_H_

#include "core/dictionary/dic_table.h"
#include "core/dictionary/file_system.h"
#include "core/settings/settings.h"
#include "frontend/search_session.h"
#include "frontend/term_history.h"
#include "platform/thread_executor.h"

namespace zek::qt {

struct ProgramState {
  explicit ProgramState(FileSystem& file_system)
      : fs(file_system), session(table, fs, ProcessExecutor()) {}
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;

  Settings settings;
  DicTable table;
  FileSystem& fs;
  TermHistory history;
  SearchSession session;  // last: its worker uses the members above
};

}  // namespace zek::qt

#endif  // ZEK_APP_QT_PROGRAM_STATE_H_
