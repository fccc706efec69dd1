// MainWindow: "ZEKDLG", the main search window, run as a modal dialog whose
// end is the program's. It holds the term box (101), the check boxes 102
// and 103, the Search button 104 ("STOP" while a search runs), the Config
// button 105, the result list 106 and the status line 900; starts searches
// through the SearchSession (and, for a viewer, searches for what links to
// a word, which Search repeats until the term is edited), serves the
// worker's sent messages, shows what each run did in the status line's
// second part (alone, where the line cannot hold both), opens viewers that
// mark what the run matched, copies the selected rows, steps through the
// terms searched before in the term box (kept in the history file), runs
// the settings dialog, and adds close-all, minimise-all, restore-all and the
// About box to its window menu, which a right-click on its surface or the
// context-menu key outside the list and the term box opens too. It takes
// terms from outside (the command line, a second start's WM_COPYDATA and,
// while "クリップボードを監視(&W)" is checked, each new clipboard text), and
// with "プレビュー(&P)" checked it is wider and shows the focused row's entry
// in a pane right of the list, a divider between them.
//
// UI thread only.
#ifndef ZEK_APP_WIN32_MAIN_WINDOW_H_
#define ZEK_APP_WIN32_MAIN_WINDOW_H_

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/win32/result_list.h"
#include "frontend/entry_text.h"
#include "frontend/match_spans.h"
#include "frontend/outside_term.h"
#include "frontend/term_history.h"

namespace zek::win32 {

class WindowHost;
struct ProgramState;

class MainWindow {
 public:
  // `start_term`: a term from the command line, taken once the window is
  // open as a second start's would be.
  explicit MainWindow(ProgramState& state, std::optional<std::wstring> start_term = std::nullopt);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Runs the dialog until it is closed through SC_CLOSE. On return the
  // worker, if one runs, has been asked to stop, and none of its calls
  // reaches a window any more.
  void Run();

  // Commands 202, 203 and 204: every viewer window of this process closed,
  // minimised, or, when minimised, restored.
  enum class SweepAction { kClose, kMinimize, kRestore };
  static void SweepViewers(SweepAction action);

  // The result list, to be read on the UI thread.
  const ResultList& result_list() const { return list_; }
  // The preview pane while the preview is on, else null.
  HWND preview_pane() const { return pane_; }

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR Handle(UINT message, WPARAM wparam, LPARAM lparam);

  void Open(HWND window);
  // `links_only`: the search a viewer's "この語へのリンクを検索(&B)" asks for.
  // `began_during_search`: the pointer's press that clicked was aimed at
  // "STOP" (SearchSession::PressMeansStop).
  void SearchCommand(bool links_only, bool began_during_search = false);
  // The check boxes into the settings, as a search and the exit save take them.
  void StoreCheckBoxes();
  void EnableInputs(int value);
  void ConfigCommand();
  void AboutCommand();
  void Close();
  INT_PTR Notify(const NMHDR& header);
  INT_PTR ContextMenu(HWND from, LPARAM point);
  // A context-menu request outside the result list and the term box (whose
  // own menu it is): the window menu, at the pointer or, from the keyboard,
  // on the focused control `from`.
  INT_PTR WindowMenu(HWND from, LPARAM point);
  // A term from outside (UTF-16): under the term box's rule, refused with
  // its hint in the status line, else into the term box and searched; a
  // running search is stopped first, and the term waits for its worker.
  void TakeOutsideTerm(const std::wstring& text);
  // The waiting term, once no search is under way and no dialog of the
  // window's is open.
  void StartWaitingTerm();
  INT_PTR CopyData(const COPYDATASTRUCT& data);
  // A second start's: restored, shown and made the active window.
  void Raise();
  // The clipboard watch's: above the other windows without the focus.
  void ComeForward();
  void SetWatching(bool on);
  void ClipboardChanged();

  // The preview: the window widened for the pane, or the template's again.
  void SetPreview(bool on);
  // The pane and its font gone, with what it showed.
  void DestroyPane();
  // The list `list_width` wide, the divider and the pane after it.
  void LayOutPreview(int list_width);
  void ShowPreview(int row);
  INT_PTR PaneMenu(LPARAM point);
  // The divider's pointer: true when the message was its.
  bool DividerPointer(UINT message, LPARAM lparam);

  // The rows the worker has found so far, into the list.
  void TakeRows();
  void OpenRow(int row);
  void OpenSelectedRows();
  // The selected rows on the clipboard, top first: their headwords one a
  // line, or their whole entries, an empty line between two.
  void CopyRows(bool whole_entries);

  // The status line's second part: what the last run did (RunSummaryText,
  // with the forms its rows were found by), or nothing, when the line has
  // one part again.
  void ShowRunSummary(const RunSummary& summary);
  void ClearRunSummary();
  // The parts for summary_ that do not cover each other
  // (ChooseStatusLineParts): side by side, or the summary's alone.
  void LayOutStatusLine();

  // The term box's keys: Up, Down and, while stepping, Escape.
  static LRESULT CALLBACK TermBoxKeys(HWND box, UINT message, WPARAM wparam, LPARAM lparam,
                                      UINT_PTR id, DWORD_PTR data);
  void ShowHistoryTerm(const std::optional<std::string>& term);
  // The Search button's pointer presses: whether the one under way means STOP.
  static LRESULT CALLBACK SearchButtonPointer(HWND button, UINT message, WPARAM wparam,
                                              LPARAM lparam, UINT_PTR id, DWORD_PTR data);

  ProgramState& state_;
  HWND window_ = nullptr;
  HWND term_box_ = nullptr;
  HWND search_button_ = nullptr;
  HWND status_line_ = nullptr;
  HFONT status_font_ = nullptr;
  ResultList list_;
  // The rules of the run that listed the rows, for the viewers they open.
  std::optional<MatchRules> list_rules_;
  TermHistory history_;
  bool showing_history_ = false;  // the term box's text is being set from the history
  // Set by a pointer's press of the Search button, until its release.
  std::optional<bool> pointer_press_means_stop_;
  std::wstring summary_;  // the last run's, until the next starts
  // The current run's host; the session keeps it too until its worker ends.
  std::shared_ptr<WindowHost> host_;

  std::optional<std::wstring> start_term_;  // until the window is open
  // A term from outside waiting for the run it stopped (code page 932).
  std::optional<std::string> waiting_term_;
  OwnClipboardText own_copy_;
  bool watching_ = false;

  HWND pane_ = nullptr;
  HFONT pane_font_ = nullptr;
  std::vector<ViewerLink> pane_links_;  // the shown entry's link commands
  std::string pane_links_here_;         // and what its links-here command looks for
  RECT template_list_{};                // the list's place as the template has it
  SIZE template_size_{};                // the window's outer size as the template has it
  bool dragging_ = false;               // the divider is being dragged
  int grab_offset_ = 0;                 // where in the divider it was taken
};

}  // namespace zek::win32

#endif  // ZEK_APP_WIN32_MAIN_WINDOW_H_
