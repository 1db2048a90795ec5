// autorun-tool render: the window's client area as the launcher draws it, buttons at rest,
// hot and pressed, and the launcher's errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/png/Png.h"
#include "support/SolidBitmap.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {

// Each test gets a fresh TempDir that holds the menu, its picture and the output; the tool runs in
// that directory.
class RenderCommandTest : public ::testing::Test {
 protected:
  // Splits the argument string into words with Words, puts "render" first as the subcommand, and
  // returns the run's status and its captured output. Each test builds its string from the
  // directory, the output path and any options.
  ToolRun Run(const std::string& arguments) {
    std::vector<std::string> words = Words(arguments);
    words.insert(words.begin(), "render");
    return RunTool(dir.Path(), words);
  }

  // Reads the whole file as bytes and decodes it. A failed decode is a non-fatal failure that
  // shows the decoder's message, and the test goes on with whatever image DecodePng left.
  RgbaImage Decode(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    RgbaImage image;
    std::string error;
    EXPECT_TRUE(DecodePng(bytes.data(), bytes.size(), image, error)) << error;
    return image;
  }

  // Pixels are four bytes each, row by row. Only the first three are packed into 0xRRGGBB, so the
  // fourth never affects a comparison. For example, (13, 39) in a 200-wide image starts at byte
  // (39 * 200 + 13) * 4 = 31252.
  static std::uint32_t At(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p = &image.Pixels[(static_cast<std::size_t>(y) * image.Width + x) * 4];
    return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  }

  // Weights red, green and blue 3:6:1, so white scores 2550. The tests only compare two pixels
  // with each other, so only the ordering matters.
  static int Luminance(std::uint32_t rgb) {
    return 3 * (rgb >> 16) + 6 * ((rgb >> 8) & 0xFF) + (rgb & 0xFF);
  }

  // Draws two 80 x 30 buttons on a 200 x 100 picture. Entry 0 covers x 10..89 and entry 1 covers x
  // 100..179, both on rows 10..39.
  void WriteMenu() {
    dir.Write("back.bmp", SolidBitmap(200, 100, 0x336699));
    dir.Write("menu.sfa",
              "[Main]\nBackground=back.bmp\nProgCount=2\n"
              "[Prog_1]\nX=10\nY=10\nWidth=80\nHeight=30\n"
              "[Prog_2]\nX=100\nY=10\nWidth=80\nHeight=30\n");
  }

  std::string Out() const { return (dir.Path() / "out.png").string(); }

  TempDir dir;
};

constexpr std::uint32_t Back = 0x336699;

TEST_F(RenderCommandTest, IdleShowsThePictureWithFlatButtons) {
  WriteMenu();
  ASSERT_EQ(Run(dir.Path().string() + " " + Out()).Status, 0);
  const RgbaImage image = Decode(Out());
  ASSERT_EQ(image.Width, 200);
  ASSERT_EQ(image.Height, 100);
  // Row 10 is the buttons' top edge. At rest, neither the edges nor the inside differ from the
  // picture.
  for (int x : {0, 10, 13, 50, 199}) EXPECT_EQ(At(image, x, 10), Back) << x;
  EXPECT_EQ(At(image, 13, 39), Back);
}

TEST_F(RenderCommandTest, AHotButtonIsRaisedAndAPressedOneSunken) {
  WriteMenu();
  // Button indices count from 0, so hot:1 is the second button. Its top edge at (103, 10) is
  // compared with its bottom edge at (103, 39).
  ASSERT_EQ(Run(dir.Path().string() + " " + Out() + " --state hot:1").Status, 0);
  RgbaImage image = Decode(Out());
  EXPECT_GT(Luminance(At(image, 103, 10)), Luminance(At(image, 103, 39)));
  EXPECT_EQ(At(image, 13, 10), Back) << "the other button stays flat";

  ASSERT_EQ(Run(dir.Path().string() + " " + Out() + " --state down:1").Status, 0);
  image = Decode(Out());
  // Pressed reverses the shading: the top edge is now darker than the bottom.
  EXPECT_LT(Luminance(At(image, 103, 10)), Luminance(At(image, 103, 39)));
}

// Entry N looks hot and carries the dotted cue of black and white one pixel inside its frame.
TEST_F(RenderCommandTest, FocusDrawsTheEntryWithItsCue) {
  WriteMenu();
  ASSERT_EQ(Run(dir.Path().string() + " " + Out() + " --focus 1").Status, 0);
  const RgbaImage image = Decode(Out());
  EXPECT_GT(Luminance(At(image, 103, 10)), Luminance(At(image, 103, 39))) << "hot look";
  EXPECT_EQ(At(image, 102, 12), 0x000000u);
  EXPECT_EQ(At(image, 103, 12), 0xFFFFFFu);
  EXPECT_EQ(At(image, 13, 12), Back) << "the other button shows no cue";
  // Index 2 is past the end of a two-entry menu and exits with status 1. A word that is not a
  // number is a usage error and exits with status 2.
  EXPECT_EQ(Run(dir.Path().string() + " " + Out() + " --focus 2").Status, 1);
  EXPECT_EQ(Run(dir.Path().string() + " " + Out() + " --focus x").Status, 2);
}

TEST_F(RenderCommandTest, TheClientSizeCanBeSet) {
  WriteMenu();
  // The output takes the requested client size even though the picture is 200 x 100.
  ASSERT_EQ(Run(dir.Path().string() + " " + Out() + " --client 150x60").Status, 0);
  const RgbaImage image = Decode(Out());
  EXPECT_EQ(image.Width, 150);
  EXPECT_EQ(image.Height, 60);
}

TEST_F(RenderCommandTest, ErrorsAreTheLaunchersOwn) {
  dir.Write("menu.sfa", "[Main]\nBackground=nothere.bmp\n");
  const ToolRun result = Run(dir.Path().string() + " " + Out());
  EXPECT_EQ(result.Status, 1);
  // The message names the background file by its full path inside the menu's directory.
  EXPECT_EQ(result.Err, "Cannot open file " + (dir.Path() / "nothere.bmp").string() + ".\n");
}

TEST_F(RenderCommandTest, OutlineFramesEachButtonAndItsCaptionBox) {
  dir.Write("back.bmp", SolidBitmap(200, 100, Back));
  dir.Write("menu.sfa",
            "[Main]\nBackground=back.bmp\nProgCount=2\n"
            "[Prog_1]\nX=10\nY=10\nWidth=80\nHeight=30\nButtonText=Go\nFontInfo=Arial,10\n"
            "[Prog_2]\nX=180\nY=-5\nWidth=80\nHeight=30\n");
  ASSERT_EQ(Run(dir.Path().string() + " " + Out() + " --outline").Status, 0);
  const RgbaImage image = Decode(Out());
  constexpr std::uint32_t Button = 0xFF00FF;
  constexpr std::uint32_t Caption = 0x00FFFF;
  // The four corners of entry 1 and a point on its bottom edge.
  for (auto [x, y] : {std::pair{10, 10}, {89, 10}, {10, 39}, {89, 39}, {50, 39}})
    EXPECT_EQ(At(image, x, y), Button) << x << "," << y;
  EXPECT_EQ(At(image, 180, 0), Button) << "a button past the edge shows what lies inside";
  EXPECT_EQ(At(image, 180, 24), Button);
  EXPECT_EQ(At(image, 11, 11), Back);
  int captionPixels = 0;
  int captionLeft = 200;
  // Searches only the frame's interior, x 11..88 and y 11..38, for caption-box pixels. The
  // leftmost one must lie past x 30.
  for (int y = 11; y < 39; ++y) {
    for (int x = 11; x < 89; ++x) {
      if (At(image, x, y) != Caption) continue;
      ++captionPixels;
      captionLeft = std::min(captionLeft, x);
    }
  }
  EXPECT_GT(captionPixels, 20);
  EXPECT_GT(captionLeft, 30) << "the box of a short caption is centred";
  // The band a window's frame hides: the right 16 and bottom 39 pixels, edged and hatched.
  constexpr std::uint32_t Band = 0xFFA000;
  // The band covers columns 184..199 (200 - 16) and rows 61..99 (100 - 39). The points just
  // outside, (183, 50) and (100, 60), stay picture. (191, 80) also stays picture, inside the band,
  // because of the hatching.
  for (auto [x, y] : {std::pair{184, 50}, {100, 61}, {190, 80}, {198, 96}})
    EXPECT_EQ(At(image, x, y), Band) << x << "," << y;
  for (auto [x, y] : {std::pair{183, 50}, {100, 60}, {191, 80}})
    EXPECT_EQ(At(image, x, y), Back) << x << "," << y;
  // Re-renders to the same path without --outline.
  ASSERT_EQ(Run(dir.Path().string() + " " + Out()).Status, 0);
  EXPECT_EQ(At(Decode(Out()), 10, 10), Back) << "no outline without --outline";
  EXPECT_EQ(At(Decode(Out()), 184, 50), Back);
}

TEST_F(RenderCommandTest, AnUnknownButtonOrAWrongWordIsRefused) {
  WriteMenu();
  // A button the menu does not have is a wrong word too.
  const ToolRun missing = Run(dir.Path().string() + " " + Out() + " --state hot:5");
  EXPECT_EQ(missing.Status, 2);
  EXPECT_NE(missing.Err.find("no button 5"), std::string::npos) << missing.Err;
  for (const char* bad : {"--state warm:1", "--state hot:x", "--client 10", "--dpi 0"}) {
    EXPECT_EQ(Run(dir.Path().string() + " " + Out() + " " + bad).Status, 2) << bad;
  }
  EXPECT_EQ(Run(dir.Path().string()).Status, 2);
}

// Asked for, the usage is the answer: on standard output, status 0. Unasked, an error.
TEST_F(RenderCommandTest, HelpPrintsTheUsageOnStandardOutput) {
  for (const char* asked : {"--help", "-h"}) {
    // Called without "render": help is a top-level option. The usage goes to standard output only.
    const ToolRun help = RunTool(dir.Path(), {asked});
    EXPECT_EQ(help.Status, 0) << asked;
    EXPECT_NE(help.Out.find("autorun-tool render DIR OUT.png"), std::string::npos) << help.Out;
    EXPECT_EQ(help.Err, "");
  }
  // A misspelt option writes nothing to standard output and puts the usage on standard error.
  const ToolRun wrong = RunTool(dir.Path(), {"--hlep"});
  EXPECT_EQ(wrong.Status, 2);
  EXPECT_EQ(wrong.Out, "");
  EXPECT_NE(wrong.Err.find("usage"), std::string::npos);
}

// Menus at the limits of their values draw without a crash, a hang or a wild allocation.
TEST_F(RenderCommandTest, ExtremeMenusRender) {
  dir.Write("back.bmp", SolidBitmap(200, 100, Back));
  const std::string long2047(2047, 'W');
  // Coordinates at INT_MIN with sizes at INT_MAX, font sizes of 0, 1 and ±100000, and captions and
  // an application name of 2047 characters. Each must still exit with status 0.
  const std::string menus[] = {
      "[Prog_1]\nX=-2147483648\nY=-2147483648\nWidth=2147483647\nHeight=2147483647\n"
      "ButtonText=Far\n[Prog_2]\nX=0\nY=0\nWidth=2147483647\nHeight=2147483647\nButtonText=All\n",
      "[Prog_1]\nX=0\nY=0\nWidth=200\nHeight=30\nButtonText=Zero\nFontInfo=DejaVu Sans,0\n"
      "[Prog_2]\nX=0\nY=30\nWidth=200\nHeight=30\nButtonText=One\nFontInfo=DejaVu Sans,1\n",
      "[Prog_1]\nX=0\nY=0\nWidth=200\nHeight=100\nButtonText=Huge\nFontInfo=DejaVu Sans,100000\n"
      "[Prog_2]\nX=0\nY=0\nWidth=200\nHeight=100\nButtonText=Huge\nFontInfo=DejaVu Sans,-100000\n",
      "[Prog_1]\nX=0\nY=0\nWidth=200\nHeight=100\nButtonText=" + long2047 +
          "\n[Prog_2]\nX=0\nY=0\nWidth=200\nHeight=100\nButtonText=" + long2047 + "\n",
  };
  for (const std::string& entries : menus) {
    dir.Write("menu.sfa",
              "[Main]\nAppName=" + long2047 + "\nBackground=back.bmp\nProgCount=2\n" + entries);
    EXPECT_EQ(Run(dir.Path().string() + " " + Out()).Status, 0) << entries.substr(0, 60);
  }
}

TEST_F(RenderCommandTest, APictureTooLargeToHoldIsAClearError) {
  // Only the headers of a 20000 x 20000 picture.
  std::string header = SolidBitmap(1, 1, 0).substr(0, 54);
  for (int field : {18, 22})
    for (int i = 0; i < 4; ++i) header[field + i] = static_cast<char>(20000 >> (8 * i));
  dir.Write("huge.bmp", header);
  dir.Write("menu.sfa", "[Main]\nBackground=huge.bmp\n");
  const ToolRun result = Run(dir.Path().string() + " " + Out());
  // The oversized picture must fail with status 1 and some message, not crash or allocate.
  EXPECT_EQ(result.Status, 1);
  EXPECT_FALSE(result.Err.empty());
}

}  // namespace
