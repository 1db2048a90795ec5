/*
 * Runs the tool's decode subcommand end to end, each test in a fresh TempDir. Successful runs are
 * checked by reading the written PNG back through DecodePng and comparing it with what TBitmap or
 * the icon loader makes of the same input. Failing runs are checked by exit status and by the
 * exact text on stdout and stderr. The statuses used are 0 for a written or empty picture, 1 for a
 * load failure reported on stderr, and 2 for a usage error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ImagingTestSupport.h"
#include "platform/png/Png.h"
#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {

// Runs "autorun-tool decode ARGS" in dir.
ToolRun RunDecode(const TempDir& dir, std::vector<std::string> args) {
  // Prepends the subcommand so callers pass only its operands; args is taken by value, so the
  // caller's vector is untouched.
  args.insert(args.begin(), "decode");
  return RunTool(dir.Path(), args);
}

RgbaImage ReadPng(const std::string& path) {
  const Bytes bytes = ReadFileBytes(path);
  RgbaImage image;
  std::string error;
  // EXPECT rather than ASSERT, because gtest's ASSERT needs a void function; a decode failure is
  // still recorded, and the returned image then fails the caller's size checks.
  EXPECT_TRUE(DecodePng(bytes.data(), bytes.size(), image, error)) << path << ": " << error;
  return image;
}

TEST(DecodeCommand, WritesABitmapOpaque) {
  TempDir dir;
  const ToolRun run = RunDecode(dir, {TestDataPath("bmpsuite/g/pal8.bmp"), "out.png"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  const RgbaImage written = ReadPng((dir.Path() / "out.png").string());
  TBitmap bitmap;
  bitmap.LoadFromFile(TestDataPath("bmpsuite/g/pal8.bmp"));
  ASSERT_EQ(written.Width, 127);
  ASSERT_EQ(written.Height, 64);
  // Samples every 9th row and 7th column, which gives 8 rows (0 to 63) by 19 columns (0 to 126),
  // 152 pixels in all.
  for (int y = 0; y < 64; y += 9) {
    for (int x = 0; x < 127; x += 7) {
      // RGBA rows are 127 pixels of 4 bytes, and size_t{1} makes the product size_t; for example
      // x=7, y=9 gives (9*127+7)*4 = 4600.
      const std::uint8_t* p = &written.Pixels[(std::size_t{1} * y * 127 + x) * 4];
      EXPECT_EQ(PixelFromRgb(p[0], p[1], p[2]), bitmap.Pixels().Pixel(x, y));
      EXPECT_EQ(p[3], 255);
    }
  }
}

// A picture the tests' own code wrote, from the face readers' fuzz seeds.
std::filesystem::path SeedPath(const std::string& target, const std::string& name) {
  return std::filesystem::path(AUTORUN_FUZZ_CORPUS) / target / name;
}

// PNG and JPEG files are read as the launcher reads a face: by their first bytes, whatever
// their names, transparent pixels over the face colour, a JPEG stood as its EXIF orientation
// says.
TEST(DecodeCommand, WritesPngAndJpegPicturesAsTheLauncherShowsThem) {
  const struct {
    const char* Target;
    const char* Seed;
    const char* Name;
    int Width, Height;
  } cases[] = {
      {"PngFace", "png-rgba-8", "face.png", 7, 5},
      {"PngFace", "png-palette-alpha-4", "face.bmp", 7, 5},
      {"JpegFace", "jpeg-progressive", "photo.jpg", 24, 16},
      {"JpegFace", "jpeg-orientation-6", "turned.jpeg", 16, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Seed);
    TempDir dir;
    const std::filesystem::path input = dir.Path() / c.Name;
    // The seed is copied under the case's own name, so a PNG called face.bmp checks that the
    // format comes from the content.
    std::filesystem::copy_file(SeedPath(c.Target, c.Seed), input);
    const ToolRun run = RunDecode(dir, {c.Name, "out.png"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const RgbaImage written = ReadPng((dir.Path() / "out.png").string());
    ASSERT_EQ(written.Width, c.Width);
    ASSERT_EQ(written.Height, c.Height);
    TBitmap bitmap;
    bitmap.LoadFromFile(input.string());
    for (int y = 0; y < c.Height; ++y) {
      for (int x = 0; x < c.Width; ++x) {
        const std::uint8_t* p = &written.Pixels[(std::size_t(y) * c.Width + x) * 4];
        // ASSERT stops at the first mismatching pixel and reports its coordinates instead of
        // repeating one failure per pixel.
        ASSERT_EQ(PixelFromRgb(p[0], p[1], p[2]), bitmap.Pixels().Pixel(x, y)) << x << ", " << y;
        ASSERT_EQ(p[3], 255);
      }
    }
  }
}

TEST(DecodeCommand, WritesTheIconImageChosenForTheRequest) {
  TempDir dir;
  const std::string icon = TestDataPath("ico/pillow/python.ico");
  EXPECT_EQ(RunDecode(dir, {icon, "big.png", "--size", "48"}).Status, 0);
  EXPECT_EQ(ReadPng((dir.Path() / "big.png").string()).Width, 48);
  // No image of unlimited colours suits a 256-colour screen: the first one stays.
  EXPECT_EQ(RunDecode(dir, {icon, "low.png", "--size", "48", "--screen-bpp", "8"}).Status, 0);
  EXPECT_EQ(ReadPng((dir.Path() / "low.png").string()).Width, 16);
  EXPECT_EQ(RunDecode(dir, {TestDataPath("ico/serenity/serenity.ico"), "s.png"}).Status, 0);
  const RgbaImage masked = ReadPng((dir.Path() / "s.png").string());
  // Index 3 is the alpha byte of the first pixel in the RGBA rows.
  EXPECT_EQ(masked.Pixels[3], 0);  // top-left is transparent
}

TEST(DecodeCommand, ReportsLoadingFailuresAndUsage) {
  TempDir dir;
  // These three hand-made inputs are an empty file, a file starting "BM" that is too short for a
  // header, and a six-byte header whose type field is 2.
  dir.Write("empty.bmp", "");
  dir.Write("short.bmp", "BM12345");
  dir.Write("cursor.ico", std::string("\0\0\2\0\0\0", 6));
  std::filesystem::copy_file(SeedPath("JpegFace", "jpeg-truncated"), dir.Path() / "cut.jpg");
  std::filesystem::copy_file(SeedPath("JpegFace", "jpeg-cmyk"), dir.Path() / "cmyk.jpg");
  std::filesystem::copy_file(SeedPath("PngFace", "png-corrupt"), dir.Path() / "corrupt.png");
  const struct {
    const char* Args;
    int Status;
    const char* Out;
    const char* Err;
  } cases[] = {
      {"empty.bmp out.png", 0, "empty\n", ""},
      {"short.bmp out.png", 1, "", "EReadError: Stream read error\n"},
      {"cursor.ico out.png", 1, "", "EInvalidGraphic: Icon image is not valid\n"},
      {"missing.bmp out.png", 1, "", "EFOpenError: Cannot open file missing.bmp\n"},
      {"cut.jpg out.png", 1, "", "EInvalidGraphic: Bitmap image is not valid\n"},
      {"corrupt.png out.png", 1, "", "EInvalidGraphic: Bitmap image is not valid\n"},
      {"cmyk.jpg out.png", 1, "",
       "EInvalidGraphic: JPEG image in CMYK colours cannot be shown; save it in RGB colours\n"},
  };
  for (const auto& c : cases) {
    // Each case's argument string is split by Words before the run.
    const ToolRun run = RunDecode(dir, Words(c.Args));
    EXPECT_EQ(run.Status, c.Status) << c.Args;
    EXPECT_EQ(run.Out, c.Out) << c.Args;
    EXPECT_EQ(run.Err, c.Err) << c.Args;
  }
  // Every case names out.png, so this confirms that no run wrote it, not even the status-0 empty
  // bitmap that only prints "empty".
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out.png"));
  for (const char* args :
       {"", "one.bmp", "a.bmp b.png c", "a.bmp b.png --size", "a.bmp b.png --size 0",
        "a.bmp b.png --screen-bpp x", "a.bmp b.png --scale 2"}) {
    // Each of these is a usage error: no operands, no output, an extra operand, --size without a
    // value, a zero size, a non-numeric depth, or an unknown option.
    EXPECT_EQ(RunDecode(dir, Words(args)).Status, 2) << args;
  }
}

}  // namespace
