/*
 * Runs searches one at a time on a worker thread and converts settings to check boxes and back.
 * RequestSearch either clears RunFlag or joins the finished worker, makes the job and host and
 * starts a new thread. That thread ends by clearing worker_running_ under mu_ and signalling
 * idle_, which WaitForWorker sleeps on.
 */
#include "frontend/search_session.h"

#include <cstdio>
#include <cstdlib>

#include "core/base/executor.h"
#include "core/search/deinflect.h"
#include "core/search/search_host.h"
#include "core/text/sjis.h"

namespace zek {

CheckBoxes CheckBoxesOf(const Settings& settings) { return {settings.Txt == 1, settings.Lnk == 1}; }

void TakeCheckBoxes(Settings& settings, CheckBoxes boxes) {
  settings.Txt = boxes.txt ? 1 : 0;
  settings.Lnk = boxes.lnk ? 1 : 0;
}

DialogCheckBoxes DialogCheckBoxesOf(const Settings& settings) {
  return {settings.Fzy != 0, settings.Yom == 1, settings.Dfl == 1};
}

// Values other than 0 and 1 do not survive the trip through the boxes: a Fzy of 2 comes back as 1,
// a Yom of 2 as 0.
void TakeDialogCheckBoxes(Settings& settings, DialogCheckBoxes boxes) {
  settings.Fzy = boxes.fuzzy ? 1 : 0;
  settings.Yom = boxes.readings ? 1 : 0;
  settings.Dfl = boxes.forms ? 1 : 0;
}

SearchJob MakeSearchJob(const SearchInputs& inputs) {
  SearchJob job;
  CopyBounded(job.SearchTerm, sizeof job.SearchTerm, inputs.term);
  job.settings = inputs.settings;
  job.links_only = inputs.links_only;
  if (job.settings.Dfl == 1 && !job.links_only) job.forms = Deinflect(job.SearchTerm);
  return job;
}

const SearchJob SearchSession::kNoJob{};

struct SearchSession::Worker {
  std::shared_ptr<const SearchJob> job;
  std::unique_ptr<Executor::Thread> thread;  // destroyed first: waits for the run
};

SearchSession::SearchSession(DicTable& table, FileSystem& fs, Executor& executor)
    : table_(table), fs_(fs), executor_(executor) {}

SearchSession::~SearchSession() {
  RequestStop();
  // Joined here because mu_, idle_ and host_ are declared after worker_ and so destroyed before
  // it, while the worker uses them to its last step.
  if (worker_) worker_->thread.reset();
}

bool SearchSession::WorkerExists() const {
  MutexLock lock(&mu_);
  return worker_running_;
}

bool SearchSession::PressMeansStop(std::chrono::steady_clock::time_point at) const {
  if (SearchUnderWay()) return true;
  MutexLock lock(&mu_);
  // A press stamped before the run's end gives a negative difference and counts as a stop too; one
  // exactly kLateStopGrace after it does not.
  return run_ended_at_ && at - *run_ended_at_ < kLateStopGrace;
}

void SearchSession::JoinFinishedWorker() {
  if (worker_ && !WorkerExists()) {
    // The thread goes before the host, which it reaches only through a raw pointer.
    worker_.reset();
    host_.reset();
  }
}

SearchOutcome SearchSession::RequestSearch(
    const std::function<SearchInputs()>& read_inputs,
    const std::function<std::shared_ptr<SearchHost>()>& prepare, bool began_during_search) {
  if (began_during_search || SearchUnderWay()) {
    RequestStop();
    return SearchOutcome::kStopRequested;
  }
  JoinFinishedWorker();

  SearchInputs inputs = read_inputs();
  // Returns before run_job_ changes, so the rows still listed keep the job they came from.
  if (inputs.term.empty()) return SearchOutcome::kEmptyTerm;
  // The last run's job lasts until `prepare` has emptied the list that
  // still reads it.
  const std::shared_ptr<const SearchJob> last_job = std::move(run_job_);
  run_job_ = std::make_shared<const SearchJob>(MakeSearchJob(inputs));
  std::shared_ptr<SearchHost> host = prepare();

  auto worker = std::make_unique<Worker>();
  worker->job = run_job_;
  Worker* w = worker.get();
  SearchHost* h = host.get();
  {
    MutexLock lock(&mu_);
    // Set before the thread starts: a short run could end before Start returns, and setting the
    // flag afterwards would leave it true with no worker.
    worker_running_ = true;
  }
  worker->thread = executor_.Start([this, w, h] {
    SearchRun(*w->job, table_, fs_, *h, RunFlag_, executor_);
    // The worker's very last step: from here it touches nothing.
    MutexLock lock(&mu_);
    worker_running_ = false;
    run_ended_at_ = std::chrono::steady_clock::now();
    idle_.SignalAll();
  });
  if (!worker->thread) {
    MutexLock lock(&mu_);
    worker_running_ = false;
    return SearchOutcome::kNoThread;
  }
  worker_ = std::move(worker);
  host_ = std::move(host);
  return SearchOutcome::kStarted;
}

bool SearchSession::WaitForWorker(std::chrono::milliseconds timeout) {
  // One fixed deadline, so repeated wake-ups cannot stretch the wait.
  auto deadline = std::chrono::steady_clock::now() + timeout;
  MutexLock lock(&mu_);
  while (worker_running_) {
    if (!idle_.WaitUntil(deadline)) return !worker_running_;
  }
  return true;
}

int FinishAfterClose(const std::function<void()>& save,
                     const std::function<bool(std::chrono::milliseconds)>& wait_for_worker,
                     std::chrono::milliseconds wait) {
  save();
  if (wait_for_worker(wait)) return 0;
  // _Exit does not flush the C streams, so buffered output would be lost without this.
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace zek
