// TestExecutor: an Executor with the processors a test chooses, which can
// refuse to start threads; the threads it does start are the process's own
// (platform/thread_executor.h). Any thread.
#ifndef ZEK_TESTS_SUPPORT_TEST_EXECUTOR_H_
#define ZEK_TESTS_SUPPORT_TEST_EXECUTOR_H_

#include <atomic>
#include <functional>
#include <memory>

#include "core/base/executor.h"

namespace zek::testing {

class TestExecutor final : public Executor {
 public:
  // `processors` 0: the process's own.
  explicit TestExecutor(int processors = 0);

  int Processors() const override { return processors_; }
  std::unique_ptr<Thread> Start(std::function<void()> task) override;

  // Only the next `starts` calls of Start start a thread; the later ones
  // fail, as when the system has none left to give. Negative: every one.
  void LimitStarts(int starts) { starts_left_.store(starts); }
  // Threads started so far.
  int started() const { return started_.load(); }

 private:
  const int processors_;
  std::atomic<int> starts_left_{-1};
  std::atomic<int> started_{0};
};

}  // namespace zek::testing

#endif  // ZEK_TESTS_SUPPORT_TEST_EXECUTOR_H_
