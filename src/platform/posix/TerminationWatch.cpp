#include "platform/posix/TerminationWatch.h"

#include <pthread.h>

namespace posix {

TerminationWatch::TerminationWatch(std::function<void()> onRequest)
    : OnRequest_(std::move(onRequest)) {
  sigemptyset(&Signals_);
  sigaddset(&Signals_, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &Signals_, &OldMask_);
  Thread_ = std::thread([this] { Watch(); });
}

// The thread is woken by a SIGTERM of its own, which it then takes as the order to stop.
TerminationWatch::~TerminationWatch() {
  Stopping_ = true;
  pthread_kill(Thread_.native_handle(), SIGTERM);
  Thread_.join();
  pthread_sigmask(SIG_SETMASK, &OldMask_, nullptr);
}

void TerminationWatch::Watch() {
  int signal = 0;
  while (sigwait(&Signals_, &signal) == 0 && !Stopping_) OnRequest_();
}

}  // namespace posix
