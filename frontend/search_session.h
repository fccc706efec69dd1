// SearchSession: how a window program runs searches. It owns the worker
// thread, the job the worker was given and RunFlag, and keeps the rules
// every front-end follows:
//
//   - at most one worker at a time; a Search command while a worker exists
//     (or RunFlag is 1) only asks it to stop;
//   - a Search command counts from the moment its gesture began: a click on
//     the Search button arrives at the release, so one whose press came
//     while the button read "STOP" is a stop request even when the run has
//     ended by the release; and a pointer's press that arrives within
//     kLateStopGrace of a run's end was aimed at the "STOP" the button
//     showed (the user saw it before the press reached the window), so it is
//     one too: a late STOP never clears the list and runs the search again;
//   - a link command is taken only while no worker exists and RunFlag is 0
//     (in the Starting and Stopping states too it would change the term box
//     and then only ask for a stop);
//   - a viewer's "この語へのリンクを検索" leaves the term box holding the word
//     it looked for what links to, and the list holding other words: the
//     Search command repeats that links-back search until the term is
//     edited (typed into, stepped through the history, set by a link
//     command), and from then on searches the term itself again;
//   - closing during a search: RunFlag to 0, the settings saved, the worker
//     waited for about two seconds, and the process ends with exit code 0
//     whether or not it came back (FinishAfterClose).
//
// The worker, a thread of the Executor the front-end gives the session (which
// also gives the run its scanning threads), runs SearchRun against the
// SearchHost the front-end hands over
// with each search; the host must carry each call over to the UI thread (and
// stop blocking once the window closes). The session keeps the host until
// the worker has been joined.
//
// Used by every window program (Qt, Win32) and by the threaded tests.
// Threads: every method on the UI thread, but WorkerExists, WaitForWorker
// and RunFlag, which any thread may call; the worker touches only its job,
// the table (while it rebuilds it at the start of a search), RunFlag, the
// host and, as its very last step, the running flag.
#ifndef ZEK_FRONTEND_SEARCH_SESSION_H_
#define ZEK_FRONTEND_SEARCH_SESSION_H_

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/base/mutex.h"
#include "core/search/search_run.h"
#include "core/settings/settings.h"

namespace zek {

class Executor;
class FileSystem;
class SearchHost;
struct DicTable;

// How long the exit waits for a search worker that was asked to stop.
inline constexpr std::chrono::milliseconds kWorkerExitWait{2000};

// How long after a run's end a press of the Search button still counts as
// a press of "STOP": the time from seeing the caption to a press arriving
// (a reaction is 0.2-0.3 s), with room. A press meant as a new search comes
// later, after the user has seen "Search".
inline constexpr std::chrono::milliseconds kLateStopGrace{500};

// What a Search command read from the window: the term (code page 932, at
// most 79 bytes), the settings the run is to copy and the run's mode.
struct SearchInputs {
  std::string term;
  Settings settings;
  bool links_only = false;  // SearchJob::links_only: what links to the term
};

// The main window's two check boxes, for Txt and Lnk: a setting ticks its
// box only when it is 1, and a box goes back into it as 1 or 0 (before every
// search and before the exit save).
struct CheckBoxes {
  bool txt = false;
  bool lnk = false;
};
CheckBoxes CheckBoxesOf(const Settings& settings);
void TakeCheckBoxes(Settings& settings, CheckBoxes boxes);

// The settings dialog's three check boxes, for Fzy, Yom and Dfl: Fzy ticks
// its box when it is not 0 (any non-zero value folds), Yom and Dfl only when
// they are 1; each box goes back as 1 or 0 when the dialog is confirmed.
struct DialogCheckBoxes {
  bool fuzzy = false;
  bool readings = false;
  bool forms = false;
};
DialogCheckBoxes DialogCheckBoxesOf(const Settings& settings);
void TakeDialogCheckBoxes(Settings& settings, DialogCheckBoxes boxes);

// The job a run of `inputs` is given: the term cut to the job's capacity at
// a character, the settings and the mode, and with Dfl 1 the cut term's
// dictionary forms (none for a links-only run, which matches link targets by
// the term alone). A window works out from it what the run matched
// (MatchRulesOf, frontend/match_spans.h) and how each row was found
// (frontend/found_by_text.h).
SearchJob MakeSearchJob(const SearchInputs& inputs);

enum class SearchOutcome {
  kStopRequested,  // a worker existed: it was asked to stop, nothing else
  kEmptyTerm,      // nothing to search for: the window tells the user
  kStarted,
  kNoThread,  // the thread could not be made: nothing is reported
};

class SearchSession {
 public:
  // `table` is the program's one DicTable, `fs` the file system and
  // `executor` where the runs' threads come from; all three outlive the
  // session.
  SearchSession(DicTable& table, FileSystem& fs, Executor& executor);
  // Asks a worker still running to stop and waits for it: the host must no
  // longer block by then (the window closed it).
  ~SearchSession();
  SearchSession(const SearchSession&) = delete;
  SearchSession& operator=(const SearchSession&) = delete;

  // The Search command. A stop request while a worker exists or RunFlag is
  // 1. Otherwise collects the last worker's thread, calls `read_inputs`, and
  // with a term makes the run's job (RunJob from then on), calls `prepare`
  // (the window empties its result list there and makes the host for this
  // run) and starts the worker.
  // `began_during_search`: the command's gesture (a button's press) began
  // while SearchUnderWay() was true; then it is a stop request whatever the
  // state now.
  SearchOutcome RequestSearch(const std::function<SearchInputs()>& read_inputs,
                              const std::function<std::shared_ptr<SearchHost>()>& prepare,
                              bool began_during_search = false);
  // RunFlag to 0: a running worker winds down after the line in hand.
  void RequestStop() { RunFlag_.store(0); }

  // A worker has been started and has not finished its end sequence.
  bool WorkerExists() const;
  // A Search command now would be a stop request: RunFlag is 1 or a worker
  // exists (the Search button reads "STOP", or the run is starting).
  bool SearchUnderWay() const { return RunFlag_.load() == 1 || WorkerExists(); }
  // Whether a pointer's press of the Search button at `at` is the user's
  // STOP: a search is under way, or the last one ended less than
  // kLateStopGrace before. Hand the answer to RequestSearch when the press's
  // click comes. (A key press asks SearchUnderWay(): keys follow the focus,
  // which leaves the button when a run ends.)
  bool PressMeansStop(
      std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now()) const;
  // Whether a viewer's link command may be taken now.
  bool MayTakeLinkCommand() const { return RunFlag_.load() == 0 && !WorkerExists(); }
  // The Search command's mode: true from a links-back command on, false
  // again from the next edit of the term (TermEdited). A window reads it
  // into SearchInputs::links_only.
  void BeginLinksBack() { links_back_ = true; }
  void TermEdited() { links_back_ = false; }
  bool LinksBack() const { return links_back_; }
  // Waits at most `timeout` for the worker to end; true when none is left.
  bool WaitForWorker(std::chrono::milliseconds timeout);

  std::atomic<std::int32_t>& RunFlag() { return RunFlag_; }

  // The job of the last search started (an empty job before the first),
  // kept after its worker has ended: the list's rows are that run's, and
  // their marks, tooltips and summary are read from it. UI thread.
  const SearchJob& RunJob() const { return run_job_ ? *run_job_ : kNoJob; }

 private:
  static const SearchJob kNoJob;
  struct Worker;
  void JoinFinishedWorker();

  DicTable& table_;
  FileSystem& fs_;
  Executor& executor_;
  std::atomic<std::int32_t> RunFlag_{0};
  std::unique_ptr<Worker> worker_;    // UI thread
  bool links_back_ = false;           // UI thread
  std::shared_ptr<SearchHost> host_;  // UI thread; kept while worker_ may use it
  // UI thread; the worker reads the same job, neither writes it.
  std::shared_ptr<const SearchJob> run_job_;
  mutable Mutex mu_;
  CondVar idle_{&mu_};
  // Set when a worker starts, cleared by the worker as its very last step.
  bool worker_running_ ZEK_GUARDED_BY(mu_) = false;
  // When the last worker took that step; none before the first run ended.
  std::optional<std::chrono::steady_clock::time_point> run_ended_at_ ZEK_GUARDED_BY(mu_);
};

// The end of a window program once its main window has closed: `save`, then
// waits up to `wait` for the worker. When it is gone, returns 0 for a normal
// exit. When it is still blocked (a read that does not return), ends the
// process with exit code 0 at once, without destructors that would free what
// the worker still uses.
int FinishAfterClose(const std::function<void()>& save,
                     const std::function<bool(std::chrono::milliseconds)>& wait_for_worker,
                     std::chrono::milliseconds wait = kWorkerExitWait);

}  // namespace zek

#endif  // ZEK_FRONTEND_SEARCH_SESSION_H_
