// The program entry of zek: settings loaded, the main window run until it is
// closed, settings saved, exit code 0.
#ifndef ZEK_APP_QT_PROGRAM_H_
#define ZEK_APP_QT_PROGRAM_H_

#include "frontend/search_session.h"

namespace zek::qt {

// Runs the whole program. Command-line arguments are not looked at.
int RunProgram(int argc, char** argv);

// How the program talks to the display; before the QApplication exists.
void PrepareDisplay();

// The exit's policy is every window program's: frontend/search_session.h.
using zek::FinishAfterClose;
using zek::kWorkerExitWait;

}  // namespace zek::qt

#endif  // ZEK_APP_QT_PROGRAM_H_
