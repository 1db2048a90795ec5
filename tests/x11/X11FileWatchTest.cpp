#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/x11/X11Platform.h"
#include "support/TempDir.h"

namespace {

int FileChanges(X11Platform& platform) {
  int changes = 0;
  Event event;
  while (platform.PeekEvent(event)) changes += event.Type == EventType::FileChange;
  return changes;
}

}  // namespace

// The loop sleeps until a watched file changes; a burst of writes settles into one event, a
// neighbour's change wakes nothing, and an empty list stops the watch.
TEST(X11FileWatch, AWatchedFileWakesTheLoopOnceAfterABurstOfWrites) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  TempDir dir;
  const std::string menu = dir.Write("menu.sfa", "[Main]\n");
  X11Platform platform;
  ASSERT_TRUE(platform.WatchFiles({menu}));
  FileChanges(platform);
  dir.Write("notes.txt", "x");
  EXPECT_FALSE(platform.WaitEventFor(3 * FileSettleMs));
  for (int i = 0; i < 3; ++i) dir.Write("menu.sfa", "[Main]\nProgCount=" + std::to_string(i));
  platform.WaitEvent();
  EXPECT_EQ(FileChanges(platform), 1);
  ASSERT_TRUE(platform.WatchFiles({}));
  dir.Write("menu.sfa", "[Main]\n");
  EXPECT_FALSE(platform.WaitEventFor(3 * FileSettleMs));
}
