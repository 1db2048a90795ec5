#pragma once

#include <signal.h>

#include <atomic>
#include <functional>
#include <thread>

namespace posix {

// Turns SIGTERM into a call of onRequest on a thread of its own (sigwait), where waking an
// event loop is safe; a handler in the signal's context could not. Create it before any
// other thread, so that every thread inherits the blocked signal. Its owner outlives the
// thread: the destructor stops and joins it, so the callback never meets a destroyed owner.
class TerminationWatch {
 public:
  explicit TerminationWatch(std::function<void()> onRequest);
  ~TerminationWatch();
  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;

 private:
  void Watch();

  std::function<void()> OnRequest_;
  sigset_t Signals_{};
  sigset_t OldMask_{};
  std::atomic<bool> Stopping_{false};
  std::thread Thread_;
};

}  // namespace posix
