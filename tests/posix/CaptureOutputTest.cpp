// Running a system tool for its answer: its output when it succeeds in time, nothing else.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ShellFixture.h"
#include "platform/posix/Spawn.h"

using namespace posix;

using namespace std::chrono_literals;

TEST(CaptureOutput, GivesTheOutputOfAToolThatSucceedsInTime) {
  TempDir dir;
  const std::string tool = dir.Write("tool",
                                     "#!/bin/sh\n"
                                     "read line; echo \"stdin=[$line]\"\n"
                                     "echo \"locale=$LC_ALL${LANG:+ lang=$LANG}${LC_MESSAGES:+ "
                                     "messages=$LC_MESSAGES}\"\n"
                                     "echo \"args=$*\"\necho noise >&2\n",
                                     Executable);
  setenv("LANG", "de_DE.UTF-8", 1);
  setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
  const auto out = CaptureOutput({tool, "one", "two words"}, 30s);
  unsetenv("LANG");
  unsetenv("LC_MESSAGES");
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, "stdin=[]\nlocale=C\nargs=one two words\n");
}

TEST(CaptureOutput, GivesNothingWhenTheToolFailsOrIsNotThere) {
  TempDir dir;
  const std::string failing = dir.Write("fails", "#!/bin/sh\necho partial\nexit 3\n", Executable);
  const std::string flood = dir.Write("flood", "#!/bin/sh\nhead -c 200000 /dev/zero\n", Executable);
  for (const std::string& tool : {failing, flood, dir / "missing", std::string()}) {
    EXPECT_FALSE(CaptureOutput({tool}, 30s)) << tool;
  }
  EXPECT_FALSE(CaptureOutput({}, 30s));
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

TEST(CaptureOutput, AToolThatHangsIsEndedAndGivesNothing) {
  TempDir dir;
  const std::string hangs =
      dir.Write("hangs", "#!/bin/sh\necho started\nexec sleep 600\n", Executable);
  EXPECT_FALSE(CaptureOutput({hangs}, 200ms));
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

// A tool's own children end with it: they would otherwise hold on to the pipe and live on.
TEST(CaptureOutput, WhatAHangingToolStartedIsEndedWithIt) {
  TempDir dir;
  const std::string pidFile = dir / "child.pid";
  const std::string hangs = dir.Write(
      "hangs", "#!/bin/sh\nsleep 600 &\necho $! > '" + pidFile + "'\nexec sleep 600\n", Executable);
  EXPECT_FALSE(CaptureOutput({hangs}, 2s));
  pid_t child = 0;
  std::ifstream(pidFile) >> child;
  ASSERT_GT(child, 0);
  // Gone, or ended and waiting for its new parent to collect it.
  const int handle = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  if (handle < 0) {
    EXPECT_EQ(errno, ESRCH);
    return;
  }
  pollfd ended{handle, POLLIN, 0};
  const int ready = poll(&ended, 1, 10000);
  if (ready != 1) kill(child, SIGKILL);
  EXPECT_EQ(ready, 1);
  close(handle);
}
