// autorun-tool new: a menu to start from, which check finds nothing wrong with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/SolidBitmap.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {

// Reads the file in binary, so comparisons keep CRLF endings byte for byte. A missing file leaves
// the stream failed and gives an empty string.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), {}};
}

// Each search resumes one byte past the last hit, so overlapping matches count: "aa" in "aaa"
// counts 2.
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Only lines ended by CRLF are walked, so a last line without one is never checked. A line is a
// key when it holds '=' and does not start with ';'. It passes only if the line before it starts
// with "; ".
bool EveryKeyHasACommentAbove(const std::string& text) {
  std::string previous;
  std::size_t start = 0;
  for (std::size_t end = text.find("\r\n"); end != std::string::npos;
       start = end + 2, end = text.find("\r\n", start)) {
    const std::string line = text.substr(start, end - start);
    // An empty line holds no '=', so line[0] is read only on a non-empty line.
    if (line.find('=') != std::string::npos && line[0] != ';' && previous.rfind("; ", 0) != 0)
      return false;
    previous = line;
  }
  return true;
}

}  // namespace

TEST(NewCommand, StartsAMenuThatCheckFindsClean) {
  struct Row {
    const char* args;
    int entries;
  };
  // The default entry count is 3. Each args text starts with a space so that it can be appended to
  // the base command.
  for (const Row row : {Row{"", 3}, Row{" --entries 1", 1}, Row{" --entries 6", 6}}) {
    SCOPED_TRACE(row.args);
    TempDir dir;
    // A 320 by 240 solid picture serves as the source for every row.
    dir.Write("art/face.bmp", SolidBitmap(320, 240, 0x3060C0));
    const ToolRun made =
        RunTool(dir.Path(), Words(std::string("new menu --picture art/face.bmp") + row.args));
    ASSERT_EQ(made.Status, 0) << made.Err;
    EXPECT_NE(made.Out.find("next: autorun-tool preview menu --edit\n"), std::string::npos)
        << made.Out;
    // The background must be a byte-for-byte copy of the given picture.
    EXPECT_EQ(FileText(dir.Path() / "menu" / "background.bmp"),
              FileText(dir.Path() / "art/face.bmp"));
    const std::string menu = FileText(dir.Path() / "menu" / "menu.sfa");
    EXPECT_NE(menu.find("ProgCount=" + std::to_string(row.entries) + "\r\n"), std::string::npos);
    // Entry headers are counted by a CRLF before "[Prog_", so a header on the file's first line
    // would not count.
    EXPECT_EQ(Count(menu, "\r\n[Prog_"), row.entries);
    EXPECT_TRUE(EveryKeyHasACommentAbove(menu)) << menu;
    // The menu just made must then pass check with no finding of any kind.
    const ToolRun check = RunTool(dir.Path(), {"check", "menu"});
    EXPECT_EQ(check.Status, 0) << check.Out;
    EXPECT_NE(check.Out.find("no errors, no warnings, no notes"), std::string::npos) << check.Out;
  }
}

TEST(NewCommand, ThePicturesKindComesFromItsBytes) {
  TempDir dir;
  // A BMP named as a PNG is copied as the BMP it is.
  dir.Write("face.png", SolidBitmap(100, 100, 0x102030));
  const ToolRun made = RunTool(dir.Path(), Words("new menu --picture face.png --entries 2"));
  ASSERT_EQ(made.Status, 0) << made.Err;
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "menu" / "background.bmp"));
  EXPECT_NE(FileText(dir.Path() / "menu" / "menu.sfa").find("Background=background.bmp"),
            std::string::npos);
}

TEST(NewCommand, RefusesToOverwriteAMenuWithoutForce) {
  TempDir dir;
  dir.Write("face.bmp", SolidBitmap(100, 100, 0x102030));
  // An existing menu with LF endings, which must survive a refused run unchanged.
  dir.Write("menu/menu.sfa", "[Main]\nAppName=Mine\n");
  const ToolRun refused = RunTool(dir.Path(), Words("new menu --picture face.bmp"));
  EXPECT_EQ(refused.Status, 1);
  EXPECT_NE(refused.Err.find("--force"), std::string::npos) << refused.Err;
  EXPECT_EQ(FileText(dir.Path() / "menu" / "menu.sfa"), "[Main]\nAppName=Mine\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "menu" / "background.bmp"));
  // With --force the same command succeeds and writes a menu with the default 3 entries.
  const ToolRun forced = RunTool(dir.Path(), Words("new menu --picture face.bmp --force"));
  EXPECT_EQ(forced.Status, 0) << forced.Err;
  EXPECT_NE(FileText(dir.Path() / "menu" / "menu.sfa").find("ProgCount=3"), std::string::npos);
}

TEST(NewCommand, BadInputIsToldAndNothingIsMade) {
  TempDir dir;
  dir.Write("face.bmp", SolidBitmap(100, 100, 0x102030));
  dir.Write("tiny.bmp", SolidBitmap(20, 20, 0x102030));
  dir.Write("text.bmp", "no picture");
  // Status 2 covers rows whose command line is malformed: no picture, no directory, a zero or
  // non-numeric entry count, or an unknown option. Status 1 covers a missing picture, a file that
  // is no picture, and a 20 by 20 picture asked for 9 entries.
  const struct {
    const char* args;
    int status;
  } rows[] = {
      {"new menu", 2},
      {"new --picture face.bmp", 2},
      {"new menu --picture face.bmp --entries 0", 2},
      {"new menu --picture face.bmp --entries x", 2},
      {"new menu --picture face.bmp --colour red", 2},
      {"new menu --picture none.bmp", 1},
      {"new menu --picture text.bmp", 1},
      {"new menu --picture tiny.bmp --entries 9", 1},
  };
  for (const auto& row : rows) {
    const ToolRun run = RunTool(dir.Path(), Words(row.args));
    EXPECT_EQ(run.Status, row.status) << row.args << ": " << run.Err;
    // One directory is shared by all rows, so this checks that no failing run leaves a menu behind
    // for the next row to find.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "menu" / "menu.sfa")) << row.args;
  }
}

TEST(NewCommand, TheToolsUsageListsIt) {
  TempDir dir;
  const ToolRun help = RunTool(dir.Path(), {"--help"});
  EXPECT_NE(help.Out.find("autorun-tool new DIR --picture FILE [--entries N]"), std::string::npos)
      << help.Out;
  EXPECT_NE(help.Out.find("autorun-tool preview DIR [--edit]"), std::string::npos) << help.Out;
}
