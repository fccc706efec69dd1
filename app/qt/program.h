// The program entry of zek: settings loaded, the main window run until it is
// closed, settings saved, exit code 0.
#ifndef ZEK_APP_QT_PROGRAM_H_
#define ZEK_APP_QT_PROGRAM_H_

#include <chrono>
#include <functional>

namespace zek::qt {

// How long the exit waits for a search worker that was asked to stop.
inline constexpr std::chrono::milliseconds kWorkerExitWait{2000};

// Runs the whole program. Command-line arguments are not looked at.
int RunProgram(int argc, char** argv);

// How the program talks to the display; before the QApplication exists.
void PrepareDisplay();

// The end of the program once the main window has closed: saves, then waits
// up to `wait` for the worker. When it is gone, returns 0 for a normal exit.
// When it is still blocked (a read that does not return), ends the process
// with exit code 0 at once, without destructors that would free what the
// worker still uses.
int FinishAfterClose(const std::function<void()>& save,
                     const std::function<bool(std::chrono::milliseconds)>& wait_for_worker,
                     std::chrono::milliseconds wait = kWorkerExitWait);

}  // namespace zek::qt

#endif  // ZEK_APP_QT_PROGRAM_H_
