#include "app/qt/program.h"

#include <QApplication>
#include <cstdio>
#include <string_view>

#include "app/qt/font_factory.h"
#include "app/qt/main_window.h"
#include "app/qt/program_state.h"
#include "app/qt/standard_texts.h"
#include "core/settings/settings.h"
#include "core/version.h"
#include "frontend/term_history.h"
#include "platform/default_file_system.h"
#include "platform/term_history_file.h"
#include "platform/user_settings.h"

namespace zek::qt {
namespace {

constexpr char kUsage[] = "usage: zek [--help | --version]\n";

// The program takes no argument but these two, which answer on the terminal
// and open no window (and, as with zek-search, win over what follows them);
// anything else is refused, never silently ignored.
// REQUIRES: argc > 1.
int AnswerArguments(char** argv) {
  std::string_view arg = argv[1];
  if (arg == "--version") {
    std::fputs("zek " ZEK_VERSION "\n", stdout);
    return 0;
  }
  if (arg == "--help") {
    std::fputs(kUsage, stdout);
    std::fputs(
        "Looks words up in the dictionary files under the dictionary folder\n"
        "(set with Config in the window). Takes no other argument.\n"
        "  --help     show this help and exit\n"
        "  --version  show the version and exit\n",
        stdout);
    return 0;
  }
  std::fprintf(stderr, "zek: unknown argument \"%s\"\n%s", argv[1], kUsage);
  return 2;
}

}  // namespace

std::string LoadTermHistory(ProgramState& state) {
  std::string bytes = ReadTermHistoryFile();
  state.history = TermHistory(ParseTermHistory(bytes));
  return bytes;
}

void SaveTermHistory(const ProgramState& state, std::string_view loaded) {
  std::string bytes = FormatTermHistory(state.history);
  if (bytes != loaded) (void)WriteTermHistoryFile(bytes);
}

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
  if (argc > 1) return AnswerArguments(argv);
  PrepareDisplay();
  // Only the program's name goes to Qt: no argument is taken into account,
  // Qt's own options included (QT_QPA_PLATFORM and the like still apply).
  int qt_argc = argc > 0 ? 1 : 0;
  char* qt_argv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
  QApplication app(qt_argc, qt_argv);
  QApplication::setQuitOnLastWindowClosed(false);
  InstallFontSubstitutions();
  (void)InstallJapaneseStandardTexts();

  ProgramState state(DefaultFileSystem());
  std::unique_ptr<SettingsStore> store = NewUserSettingsStore(SettingsAccess::kReadWrite);
  (void)SettingsLoad(state.settings, *store, DefaultDicDir());
  const std::string history_loaded = LoadTermHistory(state);

  // Kept past the exit's wait: a worker still blocked then goes with the
  // process, never with a freed window or table under it.
  auto* window = new MainWindow(state);
  QObject::connect(window, &MainWindow::Closed, &app, &QCoreApplication::quit);
  window->show();
  app.exec();

  int code = FinishAfterClose(
      [&] {
        (void)SettingsSave(state.settings, *store);
        SaveTermHistory(state, history_loaded);
      },
      [&](std::chrono::milliseconds t) { return window->WaitForWorker(t); });
  delete window;
  return code;
}

}  // namespace zek::qt
