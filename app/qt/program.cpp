#include "app/qt/program.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <cstdio>
#include <optional>
#include <string_view>

#include "app/qt/font_factory.h"
#include "app/qt/instance_channel.h"
#include "app/qt/main_window.h"
#include "app/qt/program_state.h"
#include "app/qt/standard_texts.h"
#include "core/settings/settings.h"
#include "core/version.h"
#include "frontend/outside_term.h"
#include "frontend/term_history.h"
#include "platform/default_file_system.h"
#include "platform/term_history_file.h"
#include "platform/user_settings.h"

namespace zek::qt {
namespace {

constexpr char kUsage[] =
    "usage: zek [TERM | --selection | --clipboard]\n"
    "       zek --help | --version\n";

constexpr char kSelectionFallback[] =
    "zek: the selection cannot be read on this display (Wayland): the clipboard's text is "
    "looked up instead\n";

// What the command line asks for, or the exit code of an answer on the
// terminal (--help, --version, a refusal). --help and --version open no
// window and, as with zek-search, win over what follows them; anything not
// understood is refused, never silently ignored. A term that begins with
// "-" follows "--".
struct Arguments {
  std::optional<int> exit_code;
  LookUpRequest request;
};

Arguments ReadArguments(int argc, char** argv) {
  Arguments out;
  if (argc <= 1) return out;
  std::string_view arg = argv[1];
  if (arg == "--version") {
    std::fputs("zek " ZEK_VERSION "\n", stdout);
    out.exit_code = 0;
    return out;
  }
  if (arg == "--help") {
    std::fputs(kUsage, stdout);
    std::fputs(
        "Looks words up in the dictionary files under the dictionary folder\n"
        "(set with Config in the window). When zek already runs for this user\n"
        "and display, the running program is raised and does the search, and\n"
        "this one ends at once.\n"
        "  TERM         search for TERM at once\n"
        "  --selection  search for the text selected in another program (the\n"
        "               first line, spaces at both ends cut; the clipboard's\n"
        "               text where the selection cannot be read)\n"
        "  --clipboard  search for the clipboard's text, likewise\n"
        "  --help       show this help and exit\n"
        "  --version    show the version and exit\n",
        stdout);
    out.exit_code = 0;
    return out;
  }
  int term_at = 1;
  if (arg == "--selection" || arg == "--clipboard") {
    out.request.what = arg == "--selection" ? LookUp::kSelection : LookUp::kClipboard;
    term_at = 0;
  } else if (arg == "--") {
    term_at = 2;
  } else if (arg.size() > 1 && arg[0] == '-') {
    std::fprintf(stderr, "zek: unknown argument \"%s\"\n%s", argv[1], kUsage);
    out.exit_code = 2;
    return out;
  }
  const int used = term_at == 0 ? 2 : term_at + 1;
  if (term_at > 0 && term_at >= argc) {
    std::fprintf(stderr, "zek: \"--\" is followed by no TERM\n%s", kUsage);
    out.exit_code = 2;
    return out;
  }
  if (argc > used) {
    std::fprintf(stderr, "zek: one TERM at most (quote a term that holds spaces)\n%s", kUsage);
    out.exit_code = 2;
    return out;
  }
  if (term_at > 0) {
    out.request.what = LookUp::kTerm;
    out.request.term = QByteArray(argv[term_at]);
  }
  return out;
}

}  // namespace

void TakeLookUp(MainWindow& window, const LookUpRequest& request) {
  switch (request.what) {
    case LookUp::kNothing:
      window.BringToFront(MainWindow::Front::kActivate);
      return;
    case LookUp::kTerm: {
      const std::string term = request.term.toStdString();
      window.SearchOutsideTerm(TermBoxCheck(term));
      return;
    }
    case LookUp::kSelection:
    case LookUp::kClipboard: {
      QClipboard* clipboard = QGuiApplication::clipboard();
      const QClipboard::Mode mode =
          request.what == LookUp::kSelection && clipboard->supportsSelection()
              ? QClipboard::Selection
              : QClipboard::Clipboard;
      const std::string text = clipboard->text(mode).toStdString();
      window.SearchOutsideTerm(TermBoxCheck(OutsideTermText(text)));
      return;
    }
  }
}

LookUpReply ReplyFor(const LookUpRequest& request) {
  return request.what == LookUp::kSelection && !QGuiApplication::clipboard()->supportsSelection()
             ? LookUpReply::kClipboardForSelection
             : LookUpReply::kDone;
}

std::unique_ptr<InstanceServer> MakeLookUpServer(MainWindow* window) {
  QPointer<MainWindow> target(window);
  auto server = std::make_unique<InstanceServer>([target](const LookUpRequest& request) {
    // Answered first, carried out once the answer is on its way: the other
    // start ends without waiting for the search.
    QMetaObject::invokeMethod(
        target,
        [target, request] {
          if (target) TakeLookUp(*target, request);
        },
        Qt::QueuedConnection);
    return ReplyFor(request);
  });
  QObject::connect(server.get(), &InstanceServer::Refused, [](unsigned uid) {
    std::fprintf(stderr, "zek: refused a request from user %u\n", uid);
  });
  return server;
}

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
  const Arguments arguments = ReadArguments(argc, argv);
  if (arguments.exit_code) return *arguments.exit_code;
  // One program at a time: a running one takes the request, and this one
  // ends at once.
  const QString socket_path = InstanceSocketPath();
  LookUpReply reply = LookUpReply::kDone;
  switch (HandToRunningProgram(socket_path, arguments.request, &reply)) {
    case HandOver::kHanded:
      if (reply == LookUpReply::kClipboardForSelection) std::fputs(kSelectionFallback, stderr);
      return 0;
    case HandOver::kNoAnswer:
      std::fputs("zek: the running program did not answer\n", stderr);
      return 1;
    case HandOver::kNoProgram:
      break;
  }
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
  std::unique_ptr<InstanceServer> server = MakeLookUpServer(window);
  if (!server->Listen(socket_path)) {
    std::fprintf(stderr, "zek: no other start can reach this one: %s\n",
                 server->error().toLocal8Bit().constData());
  }
  window->show();
  if (arguments.request.what != LookUp::kNothing) {
    if (ReplyFor(arguments.request) == LookUpReply::kClipboardForSelection) {
      std::fputs(kSelectionFallback, stderr);
    }
    QMetaObject::invokeMethod(
        window, [window, request = arguments.request] { TakeLookUp(*window, request); },
        Qt::QueuedConnection);
  }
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
