/*
 * Takes a start from the limit, if one is set, before asking the process's executor, so a null
 * from there still uses one up.
 */
#include "tests/support/test_executor.h"

#include <utility>

#include "platform/thread_executor.h"

namespace zek::testing {

TestExecutor::TestExecutor(int processors)
    : processors_(processors > 0 ? processors : ProcessExecutor().Processors()) {}

std::unique_ptr<Executor::Thread> TestExecutor::Start(std::function<void()> task) {
  int left = starts_left_.load();
  while (left >= 0) {
    if (left == 0) return nullptr;
    // A failed exchange reloads left, so two callers cannot both take the last start.
    if (starts_left_.compare_exchange_weak(left, left - 1)) break;
  }
  std::unique_ptr<Thread> thread = ProcessExecutor().Start(std::move(task));
  if (thread) started_.fetch_add(1);
  return thread;
}

}  // namespace zek::testing
