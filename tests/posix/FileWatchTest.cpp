// The inotify watch on a real folder: each way an editor or a copy changes a file is seen,
// a neighbour's change is not, and the descriptor wakes a poll.
#include <gtest/gtest.h>
#include <poll.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/posix/FileWatch.h"
#include "support/TempDir.h"

using namespace posix;

namespace {

struct ChangeCase {
  const char* Name;
  std::function<void(const TempDir&)> Change;
  bool Seen;
};

void Rename(const TempDir& dir, const char* from, const char* to) {
  std::filesystem::rename(dir.Path() / from, dir.Path() / to);
}

const ChangeCase Changes[] = {
    {"written in place", [](const TempDir& d) { d.Write("menu.sfa", "[Main]\nProgCount=2\n"); },
     true},
    {"replaced by a rename",
     [](const TempDir& d) {
       d.Write("menu.sfa.tmp", "[Main]\n");
       Rename(d, "menu.sfa.tmp", "menu.sfa");
     },
     true},
    {"removed", [](const TempDir& d) { std::filesystem::remove(d.Path() / "menu.sfa"); }, true},
    {"moved away", [](const TempDir& d) { Rename(d, "menu.sfa", "old.sfa"); }, true},
    {"created (the picture)", [](const TempDir& d) { d.Write("back.bmp", "BM"); }, true},
    {"a neighbour written", [](const TempDir& d) { d.Write("notes.txt", "x"); }, false},
    {"a neighbour renamed",
     [](const TempDir& d) {
       d.Write("a.txt", "x");
       Rename(d, "a.txt", "b.txt");
     },
     false},
};

}  // namespace

TEST(FileWatch, SeesEachWayAWatchedFileChangesAndNoNeighbour) {
  for (const ChangeCase& change : Changes) {
    SCOPED_TRACE(change.Name);
    TempDir dir;
    dir.Write("menu.sfa", "[Main]\n");
    FileWatch watch;
    ASSERT_GE(watch.Descriptor(), 0);
    ASSERT_TRUE(
        watch.Watch({(dir.Path() / "menu.sfa").string(), (dir.Path() / "back.bmp").string()}));
    EXPECT_FALSE(watch.TakeChanges());
    change.Change(dir);
    EXPECT_EQ(watch.TakeChanges(), change.Seen);
    // Taken: nothing is left to report.
    EXPECT_FALSE(watch.TakeChanges());
  }
}

TEST(FileWatch, DescriptorWakesAPollOnAChange) {
  TempDir dir;
  const std::string menu = dir.Write("menu.sfa", "[Main]\n");
  FileWatch watch;
  ASSERT_TRUE(watch.Watch({menu}));
  pollfd fd{watch.Descriptor(), POLLIN, 0};
  EXPECT_EQ(poll(&fd, 1, 0), 0);
  dir.Write("menu.sfa", "[Main]\nProgCount=1\n");
  EXPECT_EQ(poll(&fd, 1, 10000), 1);
  EXPECT_TRUE(watch.TakeChanges());
}

// A new set replaces the old one; a missing folder is refused, the others still watched.
TEST(FileWatch, ANewSetReplacesTheOldOne) {
  TempDir first;
  TempDir second;
  FileWatch watch;
  ASSERT_TRUE(watch.Watch({(first.Path() / "menu.sfa").string()}));
  EXPECT_FALSE(watch.Watch({(second.Path() / "menu.sfa").string(),
                            (second.Path() / "no-such-folder" / "back.bmp").string()}));
  first.Write("menu.sfa", "[Main]\n");
  EXPECT_FALSE(watch.TakeChanges());
  second.Write("menu.sfa", "[Main]\n");
  EXPECT_TRUE(watch.TakeChanges());
  ASSERT_TRUE(watch.Watch({}));
  second.Write("menu.sfa", "[Main]\nProgCount=1\n");
  EXPECT_FALSE(watch.TakeChanges());
}
