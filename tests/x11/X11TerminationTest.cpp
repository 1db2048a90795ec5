#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/x11/X11Platform.h"

// The system's termination request reaches the loop as a wake-up and a quit, and is told
// once.
TEST(X11Termination, SigtermWakesTheLoopQueuesQuitAndIsToldOnce) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  X11Platform platform;
  EXPECT_FALSE(platform.TakeTerminationRequest());
  ASSERT_EQ(kill(getpid(), SIGTERM), 0);
  platform.WaitEvent();
  Event event;
  bool quit = false;
  while (platform.PeekEvent(event)) quit = quit || event.Type == EventType::Quit;
  EXPECT_TRUE(quit);
  EXPECT_TRUE(platform.TakeTerminationRequest());
  EXPECT_FALSE(platform.TakeTerminationRequest());
}
