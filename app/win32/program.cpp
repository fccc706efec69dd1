#include "app/win32/program.h"

#include <ole2.h>

#include <memory>

#include "app/win32/main_window.h"
#include "app/win32/outside_term.h"
#include "app/win32/viewer_window.h"
#include "app/win32/wide_text.h"
#include "platform/default_file_system.h"
#include "platform/user_settings.h"

namespace zek::win32 {

bool WaitForWorkerAnsweringSends(SearchSession& session, std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + timeout;
  constexpr std::chrono::milliseconds kSlice{10};
  for (;;) {
    if (session.WaitForWorker(kSlice)) return true;
    // Looking at the queue answers the messages sent to this thread;
    // posted ones stay where they are.
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    if (Clock::now() >= end) return session.WaitForWorker(std::chrono::milliseconds(0));
  }
}

int RunProgram(HINSTANCE instance) {
  const StartRequest request = ParseStartArguments(ProcessArguments());
  std::optional<std::wstring> term = request.term;
  if (request.clipboard) {
    if (std::optional<std::wstring> text = ClipboardText(nullptr)) {
      term = WideFromUtf8(OutsideTermText(Utf8FromWide(*text)));
    }
  }
  // One program at a time: a running one takes the term, and this start
  // ends. One that does not answer is left alone, and this start runs.
  if (HWND running = FindRunningMainWindow()) {
    if (HandToRunningProgram(running, term)) return 0;
  }

  if (!RegisterViewerClass(instance)) return 0;
  // The folder chooser is a shell dialog, which wants COM on its thread, and
  // the preview pane's rich edit control copies through OLE's clipboard.
  const HRESULT com = OleInitialize(nullptr);

  // Kept past the exit's wait: a worker still blocked then goes with the
  // process, never with a freed window, table or session under it.
  auto* state = new ProgramState(DefaultFileSystem(), instance);
  std::unique_ptr<SettingsStore> store = NewUserSettingsStore(SettingsAccess::kReadWrite);
  (void)SettingsLoad(state->settings, *store, DefaultDicDir());

  auto* window = new MainWindow(*state, term);
  window->Run();

  int code = FinishAfterClose(
      [&] { (void)SettingsSave(state->settings, *store); },
      [&](std::chrono::milliseconds t) { return WaitForWorkerAnsweringSends(state->session, t); });
  delete window;
  delete state;
  if (SUCCEEDED(com)) OleUninitialize();
  return code;
}

}  // namespace zek::win32
