// MainWindow: "ZEKDLG", the main search window and the program's lifetime.
//
// It holds the term box (101), the check boxes 102 and 103, the Search
// button 104 (which reads "STOP" while a search runs), the Config button 105,
// the result list 106 and the status line 900; starts a search on a worker
// thread and serves the worker's calls (SearchUi), opens viewers, runs the
// settings dialog, and offers close-all, minimise-all, restore-all and the About box in
// its own context menu (X11 window managers own the title-bar menu).
// Beyond those: the term box steps through the terms searched before (Up,
// Down, and Escape back to what was typed; ProgramState::history), the
// status line's second part at its right edge tells what the last run found
// until the next one starts (alone in the line where the two do not fit),
// viewers mark what the run that listed their entry matched and can search
// for what links to their word (Search repeats that until the term is
// edited), and the list's selected rows can be copied (Ctrl+C and
// "コピー(&C)" their headwords, Ctrl+Shift+C their entries).
// It opens at the template's size and never gets smaller; the user may
// enlarge it by its border, and then the list and the status line grow, the
// list's file column taking the width beyond the template's.
// Terms come from outside too (SearchOutsideTerm: the command line, a
// second start of the program, the selection or the clipboard) and, while
// the window menu's "クリップボードを監視(&W)" is on (Clp), from each new
// clipboard text that holds a Japanese word. Its "プレビュー(&P)" (Prv)
// widens the window by a pane right of the list that shows the focused
// row's entry as a viewer would, behind a divider that can be dragged;
// viewers then open beside the window rather than over its term box.
//
// UI thread only, except where a member says otherwise.
#ifndef ZEK_APP_QT_MAIN_WINDOW_H_
#define ZEK_APP_QT_MAIN_WINDOW_H_

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QSize>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/qt/entry_text_box.h"
#include "app/qt/search_bridge.h"
#include "core/dictionary/dic_format.h"
#include "frontend/match_spans.h"
#include "frontend/outside_term.h"

class QCheckBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTimer;

namespace zek::qt {

class CodePageEdit;
class EntryTextBox;
class ResultModel;
class ResultView;
class StatusText;
class ViewerWindow;
struct ProgramState;

class MainWindow final : public QDialog, private SearchUi {
  Q_OBJECT

 public:
  explicit MainWindow(ProgramState& state, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Command 104: a stop request while a worker exists, else a new search.
  // `began_during_search`: the gesture that gave it began while a search
  // was under way, which makes it a stop request whatever the state now.
  void SearchCommand(bool began_during_search = false);
  // Command 105: the settings dialog, modal to this window only.
  void ConfigCommand();
  // Command 201: the About box.
  void AboutCommand();
  // Commands 202, 203 and 204: every viewer window of this program closed,
  // minimised, or, when minimised, restored; a snapshot is walked, so
  // closing cannot disturb the walk.
  enum class SweepAction { kClose, kMinimize, kRestore };
  void SweepViewers(SweepAction action);
  // Command 211: every selected row opened, top first.
  void OpenSelectedRows();
  // Opens row r of the result list in a viewer.
  void OpenRow(int row);

  // A viewer's link command: ignored while a worker exists; otherwise the
  // target goes into the term box as its bytes and a Search command is posted.
  void LinkCommand(const std::string& target);
  // A viewer's "この語へのリンクを検索(&B)": as a link command, with the
  // headword cut as a link target is, and the search posted matches link
  // targets alone. The check boxes stay as they are.
  void LinksHereCommand(const std::string& headword);
  // Whether a viewer's link commands would be taken now; their menu items
  // show it.
  bool MayTakeLinkCommand() const;
  // Ctrl+L or F6 in a viewer: this window active, the term in the term box
  // selected to be typed over.
  void ReturnToTermBox();

  // The selected rows, top first, to the clipboard: their headwords one a
  // line, or their entries as viewers show them with an empty line between.
  enum class CopyWhat { kHeadwords, kEntries };
  void CopySelectedRows(CopyWhat what);

  // A term from outside the term box, checked by the box's rule: the window
  // shown and raised (taking the keyboard only with kActivate), then a term
  // the rule took goes into the box and is searched, a running search being
  // stopped first and the new one started once its worker has ended; a
  // refused one shows the box's hint and searches nothing.
  enum class Front { kActivate, kRaiseOnly };
  void SearchOutsideTerm(const TermCheck& check, Front front = Front::kActivate);
  // Shown, restored and raised; with kActivate the active window too.
  void BringToFront(Front front);

  // The window menu's two check items, stored as Clp and Prv.
  void SetClipboardWatch(bool on);
  bool ClipboardWatch() const { return watching_; }
  void SetPreview(bool on);
  bool Preview() const { return preview_ != nullptr && preview_->isVisible(); }
  // The preview pane, while the preview is on (else nullptr).
  EntryTextBox* preview_pane() const { return Preview() ? preview_ : nullptr; }
  // Text the program is putting on the clipboard: never taken back as a term.
  void RememberOwnCopy(const QString& text);

  // A worker has been started and has not finished its end sequence.
  bool WorkerExists() const;
  // Closing: RunFlag to 0 and no further worker call reaches the window.
  void StopWorkerForExit();
  // Waits at most `timeout` for the worker to end; true when none is left.
  bool WaitForWorker(std::chrono::milliseconds timeout);

  ResultModel* result_model() const { return model_; }
  ProgramState& state() { return state_; }
  // The viewer windows this window owns, oldest first.
  QList<ViewerWindow*> Viewers() const;

 signals:
  // The window has been closed through its title bar or the window manager.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 public slots:
  // Escape and every other cancel do nothing.
  void reject() override {}

 private:
  // The check boxes into the settings, as a search and the exit save take them.
  void StoreCheckBoxes();

  // SearchUi, on the UI thread.
  void EnableInputs(int value) override;
  void SetSearchCaption(const QString& caption) override;
  void ShowNoDictionaryMessage() override;
  void SetStatusText(const ProgressText& text) override;
  void RepaintNow() override;
  void AddResults(std::vector<std::vector<FoundRow>>&& batches) override;
  void ShowIdleText() override;
  void ShowRunSummary(const QString& text) override;

  // The Search command, for a run of either mode.
  void RunSearchCommand(bool began_during_search, bool links_only);
  // Up, Down and Escape in the term box; false for any other key.
  bool TermBoxHistoryKey(QKeyEvent* event);
  void BuildControls();
  // Lays the list and the status line out for the window's size.
  void FollowSize();
  // Shows the status line's parts that fit (ChooseStatusLineParts).
  void LayOutStatusLine();
  void OpenViewer(const QString& title, RowEntry shown);
  // The commands a viewer's or the pane's entry hands to this window.
  ViewerCommands EntryCommands();
  // The pane shows the list's current row (nothing without one).
  void FollowCurrentRow();
  void ClipboardChanged();
  // A pane in the viewer font of the settings now.
  EntryTextBox* MakePreviewPane();
  // The preview pane's width when it opens: a viewer's text width.
  int PreviewWidth() const;
  // The viewers' open menus told that a worker has started or ended.
  void ShowLinkCommandsState();

  ProgramState& state_;
  QSize template_size_;  // "ZEKDLG"'s client area: the first size and the least
  QRect list_rect_;      // the list's place at the template's size
  CodePageEdit* term_box_ = nullptr;
  QCheckBox* txt_check_ = nullptr;
  QCheckBox* lnk_check_ = nullptr;
  QPushButton* search_button_ = nullptr;
  QPushButton* config_button_ = nullptr;
  ResultView* list_ = nullptr;
  ResultModel* model_ = nullptr;
  QStatusBar* status_line_ = nullptr;
  StatusText* status_text_ = nullptr;
  QLabel* run_summary_ = nullptr;  // the status line's second part
  bool summary_alone_ = false;     // it stands in place of status_text_
  std::optional<QFont> status_font_;
  // Whether the Search button's last press was aimed at "STOP": its click,
  // at the release, is then the stop the user pressed for.
  bool search_pressed_during_run_ = false;
  bool pointer_press_ = false;  // the press now under way is the pointer's

  // What the run that listed the rows now in the list matched.
  MatchRules list_rules_;
  // The current run's host; the session keeps it too until its worker ends.
  std::shared_ptr<SearchBridge> bridge_;
  // Takes the rows a running search has found into the list, every
  // FoundRowQueue::kRowTick.
  QTimer* row_timer_ = nullptr;
  // A term from outside waits for the stopped search's worker to end.
  bool outside_search_pending_ = false;

  bool watching_ = false;
  OwnClipboardText own_copy_;
  // The list and the preview pane side by side; the list stays the
  // window's own child while the preview is off.
  QSplitter* splitter_ = nullptr;
  EntryTextBox* preview_ = nullptr;
  int list_template_width_ = 0;  // the list's client width at the template's size
};

}  // namespace zek::qt

#endif  // ZEK_APP_QT_MAIN_WINDOW_H_
