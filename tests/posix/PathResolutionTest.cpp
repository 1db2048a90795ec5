#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ShellFixture.h"
#include "platform/CodePage.h"
#include "platform/posix/PathResolution.h"
#include "support/ScopedProcess.h"

using namespace posix;

namespace {

class ResolvePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir.Write("MENU.SFA", "[Main]\n");
    Dir.Write("setup/tool.sh", "#!/bin/sh\n", Executable);
    Dir.Write("Disc/Data/readme.txt", "hi");
    Dir.Write("Disc/DATA", "a file, not a folder");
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
      // "." and "name/.." go by the text alone, whatever "name" is.
      {root + "/./setup/../SETUP/Tool.sh", root + "/setup/tool.sh"},
      {root + "\\nowhere\\..\\Setup\\Tool.sh", root + "/setup/tool.sh"},
      {root + "/setup/tool.sh/../../MENU.SFA", root + "/MENU.SFA"},
      {root + "/Disc/Data/..", root + "/Disc/"},
      {root + "//setup//TOOL.sh", root + "/setup/tool.sh"},
  };
  for (const Row& row : rows) EXPECT_EQ(ResolvePath(row.asked), row.expected) << row.asked;
}

TEST_F(ResolvePathTest, GivesThePathAsWrittenWithSlashesWhenNothingMatches) {
  const std::string root = Dir.Path().string();
  EXPECT_EQ(ResolvePath(root + "/Setup\\Missing.sh"), root + "/Setup/Missing.sh");
  EXPECT_EQ(ResolvePath(root + "\\nowhere\\tool.sh"), root + "/nowhere/tool.sh");
  EXPECT_EQ(ResolvePath(root + "/setup/tool.sh/x"), root + "/setup/tool.sh/x");
  EXPECT_EQ(ResolvePath(root + "/menu.sfa/"), root + "/menu.sfa/");
  EXPECT_EQ(ResolvePath(""), "");
}

// Names of an 8-bit menu are in the system code page, the file system's in UTF-8; case is
// folded for the letters of every script.
TEST_F(ResolvePathTest, EightBitNamesAreTriedInUtf8AndEveryLetterFolds) {
  const std::string root = Dir.Path().string();
  Dir.Write("\xD1\x84\xD0\xBE\xD0\xBD/\xC3\x84RGER.BMP", "");  // фон/ÄRGER.BMP
  struct Row {
    int codePage;
    std::string asked;
  };
  const Row rows[] = {
      {1251, "\xF4\xEE\xED\\"},              // фон in code page 1251
      {1251, "\xD4\xCE\xCD\\"},              // ФОН
      {1251, "\xD1\x84\xD0\xBE\xD0\xBD\\"},  // фон already in UTF-8
      {1251, "\xD0\xA4\xD0\x9E\xD0\x9D\\"},  // ФОН in UTF-8
  };
  ScopedProcess process;
  for (const Row& row : rows) {
    SetSystemCodePage(row.codePage);
    EXPECT_EQ(ResolvePath(root + "/" + row.asked + "\xC3\xA4rger.bmp"),
              root + "/\xD1\x84\xD0\xBE\xD0\xBD/\xC3\x84RGER.BMP")
        << row.asked;
  }
  SetSystemCodePage(1252);
  EXPECT_EQ(ResolvePath(root + "/\xD1\x84\xD0\xBE\xD0\xBD/\xE4rger.BMP"),
            root + "/\xD1\x84\xD0\xBE\xD0\xBD/\xC3\x84RGER.BMP");
  // A byte that is no part of a UTF-8 character matches only itself.
  Dir.Write("\xFF.txt", "");
  EXPECT_EQ(ResolvePath(root + "/\xFF.TXT"), root + "/\xFF.txt");
  EXPECT_EQ(ResolvePath(root + "/\xFE.txt"), root + "/\xFE.txt");
}

TEST_F(ResolvePathTest, ResolvesRelativePathsFromTheCurrentDirectory) {
  const std::filesystem::path before = std::filesystem::current_path();
  ASSERT_TRUE(SetCurrentDir(Dir.Path().string()));
  EXPECT_EQ(ResolvePath("Setup\\Tool.sh"), "setup/tool.sh");
  EXPECT_EQ(ResolvePath("menu.sfa"), "MENU.SFA");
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

// Within a burst the answers are the same, but each folder is read once however many names
// are looked up in it; after the burst the folder is read afresh.
TEST_F(ResolvePathTest, ABurstReadsEachFolderOnce) {
  const std::string root = Dir.Path().string();
  for (int i = 0; i < 300; ++i) Dir.Write("many/File" + std::to_string(i) + ".txt", "");
  std::size_t before = FolderListingReads();
  OpenFolderListings();
  for (int i = 0; i < 200; ++i) {
    const std::string name = root + "/many/missing" + std::to_string(i) + ".exe";
    EXPECT_EQ(ResolvePath(name), name);
  }
  EXPECT_EQ(ResolvePath(root + "/MANY/file7.TXT"), root + "/many/File7.txt");
  EXPECT_EQ(ResolvePath(root + "/case/dAtA"), root + "/Case/DATA");
  EXPECT_EQ(ResolvePath(root + "/disc/data/README.TXT"), root + "/Disc/Data/readme.txt");
  // The root once, "many", "Case", "Disc" and "Disc/Data" once each.
  EXPECT_EQ(FolderListingReads() - before, 5u);
  CloseFolderListings();

  Dir.Write("many/Late.txt", "");
  before = FolderListingReads();
  EXPECT_EQ(ResolvePath(root + "/many/late.TXT"), root + "/many/Late.txt");
  EXPECT_EQ(FolderListingReads() - before, 1u);
}
