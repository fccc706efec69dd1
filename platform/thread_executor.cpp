/*
 * Gives each task a thread owned by a handle, whose destruction waits for the task to end.
 */
#include "platform/thread_executor.h"

#include <system_error>
#include <thread>
#include <utility>

#include "platform/processors.h"

namespace zek {
namespace {

class JoinedThread final : public Executor::Thread {
 public:
  explicit JoinedThread(std::function<void()> task) : thread_(std::move(task)) {}
  // Destroying a std::thread that is still joinable would terminate the program.
  ~JoinedThread() override { thread_.join(); }

 private:
  std::thread thread_;
};

class ThreadExecutor final : public Executor {
 public:
  int Processors() const override { return processors_; }
  std::unique_ptr<Thread> Start(std::function<void()> task) override {
    try {
      return std::make_unique<JoinedThread>(std::move(task));
    } catch (const std::system_error&) {
      // The task was moved into the failed attempt, so it never runs.
      return nullptr;
    }
  }

 private:
  const int processors_ = AvailableProcessors();
};

}  // namespace

Executor& ProcessExecutor() {
  // Threads racing on the first call still construct just one.
  static ThreadExecutor* const executor = new ThreadExecutor;
  return *executor;
}

}  // namespace zek
