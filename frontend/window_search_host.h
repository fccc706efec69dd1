// WindowSearchHost: a search run's events as a window program's main window
// takes them, its own verbs, in the order and with the texts the window
// shows:
//
//   RunStarted()        EnableInputs(0), SetSearchCaption("STOP")
//   ShowProgress(p)     SetStatusText(ProgressText(p)), Repaint()
//   RunEnded(summary)   EnableInputs(1), SetSearchCaption("Search"),
//                       ShowIdleText(), ShowRunSummary(summary)
//
// (ShowNoDictionaryMessage and AddResult keep their names.) A window
// program's host derives from it and carries each verb over to its UI
// thread; the verbs are called on the worker thread, as the events are, and
// what they hand over lives only for the call.
//
// Paced, a host forwards a progress step only when a person could see it
// change: a run makes a step every few microseconds, and each costs the
// worker two waits on the UI thread (under Wine about a millisecond each).
// A step goes to the window when `interval` has passed since the last one
// that went, and at 100% or more; the step held back last goes before the
// next file's first step and before the run's end sequence, so every file's
// last step is shown, in order. The steps a window sees are thus a subset of
// the run's, in the run's order, and no step it sees is out of date by the
// time the next file or the end is shown. Unpaced (the default), every step
// goes.
#ifndef ZEK_FRONTEND_WINDOW_SEARCH_HOST_H_
#define ZEK_FRONTEND_WINDOW_SEARCH_HOST_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/search/search_host.h"
#include "frontend/progress_text.h"

namespace zek {

class WindowSearchHost : public SearchHost {
 public:
  using Clock = std::chrono::steady_clock;

  // Every progress step reaches the window.
  WindowSearchHost() = default;
  // Progress steps paced to one per `interval` (see above), timed by `now`.
  explicit WindowSearchHost(Clock::duration interval,
                            std::function<Clock::time_point()> now = &Clock::now);

  void RunStarted() final;
  void ShowProgress(const Progress& progress) final;
  void RunEnded(const RunSummary& summary) final;

  // Command 109: 0 disables the main window's inputs, 1 enables them.
  virtual void EnableInputs(int value) = 0;
  // The Search button's caption: "STOP" while the run goes, then "Search".
  virtual void SetSearchCaption(const char* caption) = 0;
  // "辞書が見つかりません", caption "ZEK", one OK button; waits for the user.
  void ShowNoDictionaryMessage() override = 0;
  // The status line's progress text; Repaint follows at once.
  virtual void SetStatusText(const ProgressText& text) = 0;
  // Repaint the main window at once.
  virtual void Repaint() = 0;
  // The status line back to IdleText, "検索語を入力してSearchをクリックしてください".
  virtual void ShowIdleText() = 0;
  // What the run did (RunSummaryText words it), after ShowIdleText; a window
  // may ignore it.
  virtual void ShowRunSummary(const RunSummary& /*summary*/) {}

 private:
  void Forward(const ProgressText& text);
  void ForwardHeldStep();

  // Worker thread only, as the events are.
  Clock::duration interval_{0};
  std::function<Clock::time_point()> now_;
  std::optional<Clock::time_point> last_forwarded_;
  // The latest step not yet forwarded, and its file's number.
  // Its path is the DicTable row's, which lasts the run; formatted only if
  // it is shown.
  std::optional<Progress> held_;
};

}  // namespace zek

#endif  // ZEK_FRONTEND_WINDOW_SEARCH_HOST_H_
