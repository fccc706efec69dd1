// The program entry of zek: settings and the term history loaded, the main
// window run until it is closed, both saved, exit code 0.
#ifndef ZEK_APP_QT_PROGRAM_H_
#define ZEK_APP_QT_PROGRAM_H_

#include <memory>
#include <string>
#include <string_view>

#include "app/qt/instance_channel.h"
#include "frontend/search_session.h"

namespace zek::qt {

class MainWindow;
struct ProgramState;

// Runs the whole program: TERM, --selection or --clipboard searched at once
// (or handed to the program already running, and then the exit), --help,
// --version.
int RunProgram(int argc, char** argv);

// A start's request carried out in the running program's window: raised,
// and the term, the selection's or the clipboard's first line searched.
void TakeLookUp(MainWindow& window, const LookUpRequest& request);
// The answer a request gets at once, before it is carried out.
LookUpReply ReplyFor(const LookUpRequest& request);
// The running program's end of the channel: every request answered, then
// carried out in `window`; other users' requests refused with a line on
// stderr. Not listening yet.
std::unique_ptr<InstanceServer> MakeLookUpServer(MainWindow* window);

// How the program talks to the display; before the QApplication exists.
void PrepareDisplay();

// The term box's history across runs (platform/term_history_file.h): read
// into `state` at start, returning the file's bytes; written back once, at
// exit with the settings, and only when it differs from those bytes (a run
// without a search writes nothing, and no search waits for a disk).
std::string LoadTermHistory(ProgramState& state);
void SaveTermHistory(const ProgramState& state, std::string_view loaded);

// The exit's policy is every window program's: frontend/search_session.h.
using zek::FinishAfterClose;
using zek::kWorkerExitWait;

}  // namespace zek::qt

#endif  // ZEK_APP_QT_PROGRAM_H_
