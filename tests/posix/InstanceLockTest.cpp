// The lock of a menu folder's one launcher: held once (a second lock of the same name, as a
// second process would take it, finds it held), its published text read by the other, let
// go with its holder; and kept where only the user can reach it.
#include "platform/posix/InstanceLock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "support/TempDir.h"

namespace {

// $XDG_RUNTIME_DIR set to value (unset when none) for a scope.
class RuntimeDirScope {
 public:
  explicit RuntimeDirScope(const std::optional<std::string>& value) {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) Old_ = old;
    value ? setenv("XDG_RUNTIME_DIR", value->c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
  }
  ~RuntimeDirScope() {
    Old_ ? setenv("XDG_RUNTIME_DIR", Old_->c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
  }

 private:
  std::optional<std::string> Old_;
};

unsigned ModeOf(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(InstanceLock, HeldOnceAndPublishedTextReachesTheNextStart) {
  TempDir dir;
  const std::string folder = dir.Path().string();
  auto first = std::make_unique<posix::InstanceLock>(folder, "autorun-1");
  EXPECT_FALSE(first->HeldElsewhere());
  first->Publish("4194305");
  EXPECT_EQ(ModeOf(folder + "/autorun-1.lock"), 0600u);

  posix::InstanceLock second(folder, "autorun-1");
  EXPECT_TRUE(second.HeldElsewhere());
  EXPECT_EQ(second.Published(), "4194305");
  second.Publish("1");  // not its to change
  EXPECT_EQ(second.Published(), "4194305");

  posix::InstanceLock otherFolder(folder, "autorun-2");
  EXPECT_FALSE(otherFolder.HeldElsewhere());

  // Gone with its holder, file and all: the next start takes it, and publishes anew.
  first.reset();
  EXPECT_FALSE(std::filesystem::exists(folder + "/autorun-1.lock"));
  posix::InstanceLock third(folder, "autorun-1");
  EXPECT_FALSE(third.HeldElsewhere());
  third.Publish("7");
  EXPECT_EQ(third.Published(), "7");
  EXPECT_TRUE(posix::InstanceLock(folder, "autorun-1").HeldElsewhere());
}

TEST(InstanceLock, NoFolderMeansNoLockAndNeverRunning) {
  posix::InstanceLock none("", "autorun-1");
  EXPECT_FALSE(none.HeldElsewhere());
  EXPECT_EQ(none.Published(), "");
  posix::InstanceLock missing("/nonexistent-folder-of-autorun", "autorun-1");
  EXPECT_FALSE(missing.HeldElsewhere());
}

// The runtime folder when it is private; else a private folder of our own in the fallback
// parent, made once; never a folder others may write or a link planted in its place.
TEST(InstanceLock, LocksLiveWhereOnlyTheUserCanReach) {
  TempDir dir;
  const std::string base = dir.Path().string();
  const std::string own = base + "/autorun-" + std::to_string(geteuid());
  dir.Write("private/x", "");
  std::filesystem::permissions(base + "/private", std::filesystem::perms::owner_all);
  const std::string open = base + "/open";
  std::filesystem::create_directory(open);
  std::filesystem::permissions(open, std::filesystem::perms::all);

  {
    RuntimeDirScope runtime(base + "/private");
    EXPECT_EQ(posix::PrivateRuntimeFolder(base), base + "/private");
  }
  for (const std::optional<std::string>& runtime :
       {std::optional<std::string>(), std::optional<std::string>(open),
        std::optional<std::string>("relative")}) {
    RuntimeDirScope scope(runtime);
    EXPECT_EQ(posix::PrivateRuntimeFolder(base), own) << runtime.value_or("(unset)");
    EXPECT_EQ(ModeOf(own), 0700u);
  }

  RuntimeDirScope unset(std::nullopt);
  std::filesystem::permissions(own, std::filesystem::perms::all);
  EXPECT_EQ(posix::PrivateRuntimeFolder(base), "");
  std::filesystem::remove(own);
  std::filesystem::create_directory_symlink(base + "/private", own);
  EXPECT_EQ(posix::PrivateRuntimeFolder(base), "");
}

}  // namespace
