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
#ifndef ZEK_FRONTEND_WINDOW_SEARCH_HOST_H_
#define ZEK_FRONTEND_WINDOW_SEARCH_HOST_H_

#include "core/search/search_host.h"
#include "frontend/progress_text.h"

namespace zek {

class WindowSearchHost : public SearchHost {
 public:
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
};

}  // namespace zek

#endif  // ZEK_FRONTEND_WINDOW_SEARCH_HOST_H_
