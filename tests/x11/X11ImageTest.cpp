#include <gtest/gtest.h>
// After the test framework, whose names Xlib's macros would take.
#include <X11/Xlib.h>
#include <sys/shm.h>

#include <cstdlib>

#include "platform/x11/X11Image.h"

// A shared segment outlives a killed process unless it is marked for removal: that happens
// once the server and we have it attached, before the slow part, making its pages.
TEST(X11Image, TheSharedSegmentIsMarkedForRemovalBeforeItIsFilled) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  int calls = 0;
  bool markedForRemoval = false;
  shmatt_t attached = 0;
  X11Image::BeforeFill = [&](int shmid) {
    ++calls;
    shmid_ds status{};
    ASSERT_EQ(shmctl(shmid, IPC_STAT, &status), 0);
    markedForRemoval = (status.shm_perm.mode & SHM_DEST) != 0;
    attached = status.shm_nattch;
  };
  bool shared = false;
  {
    X11Image image(display, DefaultVisual(display, DefaultScreen(display)),
                   DefaultDepth(display, DefaultScreen(display)));
    shared = !image.Pixels(64, 48).Empty();
  }
  X11Image::BeforeFill = nullptr;
  XCloseDisplay(display);
  if (!shared) GTEST_SKIP() << "no shared image on this display";
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(markedForRemoval);
  EXPECT_EQ(attached, 2u);  // the server's attachment and ours
}
