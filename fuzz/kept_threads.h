// KeptThreads: an Executor whose threads outlive their tasks. A run's Start
// hands its task to a thread that a run before it left idle, so once the pool
// has grown to what the runs ask for, an input starts no thread: thread
// start-up and teardown would otherwise be most of what a small input costs.
//
// Any thread may call Start; a handle waits for its task when destroyed.
#ifndef ZEK_FUZZ_KEPT_THREADS_H_
#define ZEK_FUZZ_KEPT_THREADS_H_

#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "core/base/executor.h"
#include "core/base/mutex.h"

namespace zek::fuzz {

class KeptThreads final : public Executor {
 public:
  explicit KeptThreads(int processors) : processors_(processors) {}
  KeptThreads(const KeptThreads&) = delete;
  KeptThreads& operator=(const KeptThreads&) = delete;
  ~KeptThreads() override {
    MutexLock pool_lock(&mu_);
    for (auto& worker : workers_) {
      {
        MutexLock lock(&worker->mu);
        worker->quit = true;
      }
      worker->wake.SignalAll();
      worker->thread.join();
    }
  }

  int Processors() const override { return processors_; }

  std::unique_ptr<Thread> Start(std::function<void()> task) override {
    Worker* idle = nullptr;
    {
      MutexLock lock(&mu_);
      for (auto& worker : workers_) {
        MutexLock worker_lock(&worker->mu);
        if (!worker->busy) {
          idle = worker.get();
          break;
        }
      }
      if (idle == nullptr) {
        workers_.push_back(std::make_unique<Worker>());
        idle = workers_.back().get();
        idle->thread = std::thread([idle] { idle->Serve(); });
      }
      MutexLock worker_lock(&idle->mu);
      idle->task = std::move(task);
      idle->busy = true;
    }
    idle->wake.SignalAll();
    return std::make_unique<Handle>(*idle);
  }

 private:
  struct Worker {
    Mutex mu;
    CondVar wake{&mu};
    std::function<void()> task ZEK_GUARDED_BY(mu);
    bool busy ZEK_GUARDED_BY(mu) = false;  // a task is given and not yet done
    bool quit ZEK_GUARDED_BY(mu) = false;
    std::thread thread;

    void Serve() {
      MutexLock lock(&mu);
      while (true) {
        while (!quit && !(busy && task)) wake.Wait();
        if (quit) return;
        std::function<void()> run = std::move(task);
        task = nullptr;
        mu.Unlock();
        run();
        mu.Lock();
        busy = false;
        wake.SignalAll();
      }
    }
  };

  class Handle final : public Thread {
   public:
    explicit Handle(Worker& worker) : worker_(worker) {}
    ~Handle() override {
      MutexLock lock(&worker_.mu);
      while (worker_.busy) worker_.wake.Wait();
    }

   private:
    Worker& worker_;
  };

  const int processors_;
  Mutex mu_;  // orders the search for an idle worker
  std::vector<std::unique_ptr<Worker>> workers_ ZEK_GUARDED_BY(mu_);
};

}  // namespace zek::fuzz

#endif  // ZEK_FUZZ_KEPT_THREADS_H_
