// ProgramState: the values the windows and the worker share for the whole
// run: the Settings record, the one DicTable, RunFlag and the file system.
//
// Threads: `settings` is the UI thread's (a search works on its own copy);
// `table` is written by the worker only while it rebuilds it at the start of
// a search (the result list is empty then, so no viewer can read it) and read
// afterwards by the worker and the UI thread; `RunFlag` is atomic.
#ifndef ZEK_APP_QT_PROGRAM_STATE_H_
#define ZEK_APP_QT_PROGRAM_STATE_H_

#include <atomic>
#include <cstdint>

#include "core/dictionary/dic_table.h"
#include "core/dictionary/file_system.h"
#include "core/settings/settings.h"

namespace zek::qt {

struct ProgramState {
  explicit ProgramState(FileSystem& file_system) : fs(file_system) {}
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;

  Settings settings;
  DicTable table;
  std::atomic<std::int32_t> RunFlag{0};
  FileSystem& fs;
};

}  // namespace zek::qt

#endif  // ZEK_APP_QT_PROGRAM_STATE_H_
