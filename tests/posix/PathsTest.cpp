/*
 * Tests ResolvePath and SetCurrentDir on a fresh temporary tree whose names differ from the asked
 * paths in case and separators. Each row gives the on-disc spelling an asked path must resolve to.
 * Components that match nothing are kept as written, with backslashes turned into slashes. Tests
 * that change the working directory set it back before they end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ShellFixture.h"
#include "platform/posix/Paths.h"

namespace {

class ResolvePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir.Write("MENU.SFA", "[Main]\n");
    Dir.Write("setup/tool.sh", "#!/bin/sh\n", kExecutable);
    Dir.Write("Disc/Data/readme.txt", "hi");
    // A file named DATA sits beside the folder Data, and only the folder can stand for disc/data
    // when a component follows.
    Dir.Write("Disc/DATA", "a file, not a folder");
    // Three names are equal but for case. "DATA" sorts before "Data" and "data" in byte order, so
    // case/dAtA resolves to Case/DATA, while an exact spelling such as Case/data keeps its own
    // match.
    Dir.Write("Case/data", "");
    Dir.Write("Case/Data", "");
    Dir.Write("Case/DATA", "");
    Dir.MakeDirectory("Docs");
  }

  TempDir Dir;
};

}  // namespace

TEST_F(ResolvePathTest, MatchesEachMissingComponentWithoutRegardToCase) {
  struct Row {
    std::string asked;
    std::string expected;
  };
  const std::string root = Dir.Path().string();
  const Row rows[] = {
      {root + "/menu.sfa", root + "/MENU.SFA"},
      {root + "/MENU.SFA", root + "/MENU.SFA"},
      {root + "/Setup\\Tool.sh", root + "/setup/tool.sh"},
      {root + "\\SETUP\\TOOL.SH", root + "/setup/tool.sh"},
      {root + "/setup/tool.sh", root + "/setup/tool.sh"},
      // Several names differ only in case: the first in byte order.
      {root + "/case/dAtA", root + "/Case/DATA"},
      {root + "/Case/data", root + "/Case/data"},
      // A component with more to follow only matches a folder.
      {root + "/disc/data/README.TXT", root + "/Disc/Data/readme.txt"},
      {root + "/docs\\", root + "/Docs/"},
      {root + "/./setup/../SETUP/Tool.sh", root + "/./setup/../setup/tool.sh"},
      {root + "//setup//TOOL.sh", root + "/setup/tool.sh"},
  };
  for (const Row& row : rows) EXPECT_EQ(ResolvePath(row.asked), row.expected) << row.asked;
}

TEST_F(ResolvePathTest, GivesThePathAsWrittenWithSlashesWhenNothingMatches) {
  const std::string root = Dir.Path().string();
  EXPECT_EQ(ResolvePath(root + "/Setup\\Missing.sh"), root + "/Setup/Missing.sh");
  EXPECT_EQ(ResolvePath(root + "\\nowhere\\tool.sh"), root + "/nowhere/tool.sh");
  EXPECT_EQ(ResolvePath(root + "/setup/tool.sh/x"), root + "/setup/tool.sh/x");
  // A trailing separator asks for a folder, so the file MENU.SFA does not match and the text stays
  // as asked.
  EXPECT_EQ(ResolvePath(root + "/menu.sfa/"), root + "/menu.sfa/");
  EXPECT_EQ(ResolvePath(""), "");
}

TEST_F(ResolvePathTest, ResolvesRelativePathsFromTheCurrentDirectory) {
  const std::filesystem::path before = std::filesystem::current_path();
  ASSERT_TRUE(SetCurrentDir(Dir.Path().string()));
  EXPECT_EQ(ResolvePath("Setup\\Tool.sh"), "setup/tool.sh");
  EXPECT_EQ(ResolvePath("menu.sfa"), "MENU.SFA");
  // Setting the working directory back keeps it from leaking into later tests.
  std::filesystem::current_path(before);
}

TEST_F(ResolvePathTest, SetCurrentDirResolvesAndReportsFailure) {
  const std::filesystem::path before = std::filesystem::current_path();
  EXPECT_TRUE(SetCurrentDir(Dir.Path().string() + "\\SETUP\\"));
  EXPECT_EQ(std::filesystem::current_path(), Dir.Path() / "setup");
  EXPECT_FALSE(SetCurrentDir(Dir.Path().string() + "/absent/"));
  EXPECT_FALSE(SetCurrentDir(""));
  EXPECT_EQ(std::filesystem::current_path(), Dir.Path() / "setup");
  std::filesystem::current_path(before);
}
