#include "app/qt/program.h"

#include <QApplication>

#include "app/qt/font_factory.h"
#include "app/qt/main_window.h"
#include "app/qt/program_state.h"
#include "core/settings/settings.h"
#include "platform/default_file_system.h"
#include "platform/user_settings.h"

namespace zek::qt {

void PrepareDisplay() {
  // A search repaints the status line at every progress step, thousands of
  // times a second, and waits for each. With shared-memory images the X11
  // backing store waits for the server to be done with the last picture
  // before it paints the same place again: a round trip every step (a 0.3 s
  // search took 2.2 s under Xvfb). Pictures sent over the connection need
  // no wait. A user's own setting of the variable stands.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
}

int RunProgram(int argc, char** argv) {
  PrepareDisplay();
  // Only the program's name goes to Qt: no argument is taken into account,
  // Qt's own options included (QT_QPA_PLATFORM and the like still apply).
  int qt_argc = argc > 0 ? 1 : 0;
  char* qt_argv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
  QApplication app(qt_argc, qt_argv);
  QApplication::setQuitOnLastWindowClosed(false);
  InstallFontSubstitutions();

  ProgramState state(DefaultFileSystem());
  std::unique_ptr<SettingsStore> store = NewUserSettingsStore(SettingsAccess::kReadWrite);
  (void)SettingsLoad(state.settings, *store, DefaultDicDir());

  // Kept past the exit's wait: a worker still blocked then goes with the
  // process, never with a freed window or table under it.
  auto* window = new MainWindow(state);
  QObject::connect(window, &MainWindow::Closed, &app, &QCoreApplication::quit);
  window->show();
  app.exec();

  int code =
      FinishAfterClose([&] { (void)SettingsSave(state.settings, *store); },
                       [&](std::chrono::milliseconds t) { return window->WaitForWorker(t); });
  delete window;
  return code;
}

}  // namespace zek::qt
