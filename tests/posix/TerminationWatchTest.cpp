#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/posix/TerminationWatch.h"

using namespace posix;

namespace {

struct Requests {
  std::mutex Lock;
  std::condition_variable Arrived;
  int Count = 0;
  std::thread::id Thread;

  void Note() {
    std::lock_guard<std::mutex> guard(Lock);
    ++Count;
    Thread = std::this_thread::get_id();
    Arrived.notify_all();
  }
  bool WaitFor(int count) {
    std::unique_lock<std::mutex> guard(Lock);
    return Arrived.wait_for(guard, std::chrono::seconds(10), [&] { return Count >= count; });
  }
};

}  // namespace

// SIGTERM sent to the process reaches the callback on the watch's own thread, every time,
// and the process lives on.
TEST(TerminationWatch, SigtermCallsBackOnTheWatchThread) {
  Requests requests;
  {
    TerminationWatch watch([&] { requests.Note(); });
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    ASSERT_TRUE(requests.WaitFor(1));
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    ASSERT_TRUE(requests.WaitFor(2));
  }
  EXPECT_NE(requests.Thread, std::this_thread::get_id());
}

// Its end stops and joins the thread without calling back: the owner may go right after.
TEST(TerminationWatch, EndingItCallsNothing) {
  Requests requests;
  {
    TerminationWatch watch([&] { requests.Note(); });
  }
  EXPECT_EQ(requests.Count, 0);
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  EXPECT_FALSE(sigismember(&mask, SIGTERM));
}
