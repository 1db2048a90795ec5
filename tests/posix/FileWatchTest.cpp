// The inotify watch on a real folder: each way an editor or a copy changes a file is seen,
// a neighbour's change is not, and the descriptor wakes a poll.
#include <gtest/gtest.h>
#include <poll.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/posix/FileWatch.h"
#include "support/TempDir.h"

using namespace posix;

namespace {

// A named change made to a fresh folder, and whether the watch must report it.
struct ChangeCase {
  const char* Name;
  std::function<void(const TempDir&)> Change;
  bool Seen;
};

void Rename(const TempDir& dir, const char* from, const char* to) {
  std::filesystem::rename(dir.Path() / from, dir.Path() / to);
}

// Each change starts from a folder that holds only menu.sfa. back.bmp is watched but not yet
// there, so creating it counts; notes.txt, a.txt and b.txt are not watched.
const ChangeCase Changes[] = {
    {"written in place", [](const TempDir& d) { d.Write("menu.sfa", "[Main]\nProgCount=2\n"); },
     true},
    {"replaced by a rename",
     [](const TempDir& d) {
       // A new file is written under another name and renamed over the watched one, so the watched
       // name changes without ever being written to directly.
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
       // A rename inside the watched folder between two unwatched names must not count.
       d.Write("a.txt", "x");
       Rename(d, "a.txt", "b.txt");
     },
     false},
};

}  // namespace

TEST(FileWatch, SeesEachWayAWatchedFileChangesAndNoNeighbour) {
  // Each case gets its own folder and watch, so no change from one case is left pending for the
  // next.
  for (const ChangeCase& change : Changes) {
    SCOPED_TRACE(change.Name);
    TempDir dir;
    dir.Write("menu.sfa", "[Main]\n");
    FileWatch watch;
    ASSERT_GE(watch.Descriptor(), 0);
    // back.bmp does not exist yet; a missing file in an existing folder is still accepted.
    ASSERT_TRUE(
        watch.Watch({(dir.Path() / "menu.sfa").string(), (dir.Path() / "back.bmp").string()}));
    // Before any change nothing is pending.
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
  // A zero timeout returns at once: 0 means nothing is ready while no change has happened. The
  // second poll then waits up to 10 s for the write.
  EXPECT_EQ(poll(&fd, 1, 0), 0);
  dir.Write("menu.sfa", "[Main]\nProgCount=1\n");
  EXPECT_EQ(poll(&fd, 1, 10000), 1);
  // A poll that finds data ready does not consume it, so TakeChanges still reports the change.
  EXPECT_TRUE(watch.TakeChanges());
}

// A new set replaces the old one; a missing folder is refused, the others still watched.
TEST(FileWatch, ANewSetReplacesTheOldOne) {
  TempDir first;
  TempDir second;
  FileWatch watch;
  ASSERT_TRUE(watch.Watch({(first.Path() / "menu.sfa").string()}));
  // The whole set is refused because one folder is missing, yet second's menu.sfa is still
  // watched, as the next steps show.
  EXPECT_FALSE(watch.Watch({(second.Path() / "menu.sfa").string(),
                            (second.Path() / "no-such-folder" / "back.bmp").string()}));
  first.Write("menu.sfa", "[Main]\n");
  // The first folder's file has left the watch, because the new set replaced it.
  EXPECT_FALSE(watch.TakeChanges());
  second.Write("menu.sfa", "[Main]\n");
  EXPECT_TRUE(watch.TakeChanges());
  // An empty set is accepted and watches nothing.
  ASSERT_TRUE(watch.Watch({}));
  second.Write("menu.sfa", "[Main]\nProgCount=1\n");
  EXPECT_FALSE(watch.TakeChanges());
}

// The menu's folder removed and made again, or replaced by another: the watch follows the
// path, through the nearest existing parent while the folder is missing.
TEST(FileWatch, AFolderRemovedOrReplacedIsWatchedAgain) {
  namespace fs = std::filesystem;
  struct Step {
    std::function<void(const fs::path&)> Do;
    bool Seen;
  };
  struct Case {
    const char* Name;
    std::vector<Step> Steps;
  };
  // Creates an empty file, and does nothing if the folder is missing.
  const auto write = [](const char* relative) {
    return [relative](const fs::path& root) {
      std::FILE* f = std::fopen((root / relative).c_str(), "w");
      if (f) std::fclose(f);
    };
  };
  // Steps run in order on one watch, and each expects its own answer, so the watch has to follow
  // the folder from one step to the next.
  const Case cases[] = {
      {"removed and made again",
       {{[](const fs::path& r) { fs::remove_all(r / "a/menu"); }, true},
        {[](const fs::path& r) { fs::create_directory(r / "a/menu"); }, true},
        {write("a/menu/menu.sfa"), true},
        {write("a/menu/notes.txt"), false}}},
      {"replaced by a rename",
       {{[](const fs::path& r) {
           // The new folder takes the watched path through two renames. After that the old folder
           // is no longer on the path, so writing there is not seen.
           fs::create_directories(r / "a/new");
           fs::rename(r / "a/menu", r / "a/old");
           fs::rename(r / "a/new", r / "a/menu");
         },
         true},
        {write("a/old/menu.sfa"), false},
        {write("a/menu/menu.sfa"), true}}},
      {"its parent removed and made again, one folder after the other",
       {{[](const fs::path& r) { fs::remove_all(r / "a"); }, true},
        {[](const fs::path& r) { fs::create_directory(r / "a"); }, true},
        {write("a/menu"), false},  // a file, not the folder
        {[](const fs::path& r) {
           // The file that stood in the folder's place is replaced by the folder itself, and the
           // watch must notice the folder arriving.
           fs::remove(r / "a/menu");
           fs::create_directory(r / "a/menu");
         },
         true},
        {write("a/menu/menu.sfa"), true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    dir.Write("a/menu/menu.sfa", "[Main]\n");
    FileWatch watch;
    ASSERT_TRUE(watch.Watch({(dir.Path() / "a/menu/menu.sfa").string()}));
    // The step number appears in each trace, so a failure names the step that failed.
    int number = 0;
    for (const Step& step : c.Steps) {
      SCOPED_TRACE(++number);
      step.Do(dir.Path());
      EXPECT_EQ(watch.TakeChanges(), step.Seen);
    }
  }
}
