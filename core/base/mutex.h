// Mutex, MutexLock and CondVar: std::mutex and std::condition_variable with
// the thread-safety attributes libstdc++ does not carry, so that members
// marked ZEK_GUARDED_BY(mu_) are checked by clang's -Wthread-safety.
//
// Every mutex of the programs is one of these: the core's read-ahead, the
// front-end layer's search session and result sorter, and the front-ends'
// worker-to-window bridges. Any thread.
#ifndef ZEK_CORE_BASE_MUTEX_H_
#define ZEK_CORE_BASE_MUTEX_H_

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "core/base/thread_annotations.h"

namespace zek {

class ZEK_CAPABILITY("mutex") Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void Lock() ZEK_ACQUIRE() { mu_.lock(); }
  void Unlock() ZEK_RELEASE() { mu_.unlock(); }

 private:
  friend class CondVar;
  std::mutex mu_;
};

class ZEK_SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex* mu) ZEK_ACQUIRE(mu) : mu_(mu) { mu_->Lock(); }
  ~MutexLock() ZEK_RELEASE() { mu_->Unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex* const mu_;
};

// A condition variable tied to one Mutex, which every wait must hold (the
// analysis cannot tell which Mutex a CondVar was given, so it is not asked).
// Callers wait in a loop over their condition, written where the analysis
// sees the mutex held (a predicate lambda would be checked as unlocked code).
class CondVar {
 public:
  explicit CondVar(Mutex* mu) : mu_(mu) {}
  CondVar(const CondVar&) = delete;
  CondVar& operator=(const CondVar&) = delete;

  void Wait() {
    std::unique_lock<std::mutex> lock(mu_->mu_, std::adopt_lock);
    cv_.wait(lock);
    lock.release();
  }
  // False once `deadline` has passed.
  bool WaitUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(mu_->mu_, std::adopt_lock);
    bool in_time = cv_.wait_until(lock, deadline) == std::cv_status::no_timeout;
    lock.release();
    return in_time;
  }
  void Signal() { cv_.notify_one(); }
  void SignalAll() { cv_.notify_all(); }

 private:
  Mutex* const mu_;
  std::condition_variable cv_;
};

}  // namespace zek

#endif  // ZEK_CORE_BASE_MUTEX_H_
