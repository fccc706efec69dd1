// Executor: where the core gets its threads, and how many processors they
// may share. The front-end hands one in (platform/thread_executor.h gives the
// process's own; tests give one with the processors they choose), so the
// core neither asks the OS how many processors it may run on nor starts a
// thread by itself.
//
// Any thread may call either method.
#ifndef ZEK_CORE_BASE_EXECUTOR_H_
#define ZEK_CORE_BASE_EXECUTOR_H_

#include <functional>
#include <memory>

namespace zek {

class Executor {
 public:
  // A task running on a thread of its own. Destroying it waits for the task
  // to return.
  class Thread {
   public:
    virtual ~Thread() = default;
  };

  virtual ~Executor() = default;

  // The processors this process may run on, at least 1.
  virtual int Processors() const = 0;
  // Runs `task` on a new thread; nullptr, with `task` not run, when no
  // thread could be started.
  [[nodiscard]] virtual std::unique_ptr<Thread> Start(std::function<void()> task) = 0;
};

}  // namespace zek

#endif  // ZEK_CORE_BASE_EXECUTOR_H_
