// Opening a file to read it: never waiting for a pipe's writer, and looking at what was opened.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "ShellFixture.h"
#include "platform/OutputFolder.h"

namespace fs = std::filesystem;

TEST(SourceFile, OnlyARegularFileOpensAndAPipeNeverBlocks) {
  TempDir dir;
  dir.Write("file.txt", "text");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  fs::create_symlink("file.txt", dir / "to-file");
  fs::create_symlink("pipe", dir / "to-pipe");
  struct Row {
    const char* Name;
    bool FollowLinks;
    bool Opens;
  };
  // to-file opens only with links followed. A pipe never opens, directly or through a link, and a
  // pipe without a writer must not make the call wait.
  const Row rows[] = {
      {"file.txt", false, true}, {"file.txt", true, true}, {"to-file", true, true},
      {"to-file", false, false}, {"pipe", false, false},   {"pipe", true, false},
      {"to-pipe", true, false},  {"folder", true, false},  {"missing", true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.Name) + (row.FollowLinks ? " (links followed)" : ""));
    std::error_code error;
    const auto file = OpenSourceFile(dir / row.Name, error, row.FollowLinks);
    EXPECT_EQ(file != nullptr, row.Opens);
    // A refusal must set the error, and a success must leave it clear.
    EXPECT_EQ(!error, row.Opens);
    if (file) {
      // Even when it was reached through the link, what was opened must report itself a regular
      // file.
      EXPECT_TRUE(file->Status().IsRegularFile);
    }
  }
}
