/*
 * Writes RGBA pixels to a PNG file in the temporary folder with WritePng and decodes them back
 * with DecodePng. It also checks that decoding refuses an image beyond given limits, a truncated
 * file and text that is no PNG, and that writing refuses a zero width.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/png/Png.h"

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector, because both
// stream iterators then start at end.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Falls back to the current folder when TEMP is unset; the backslash separator makes this a
// Windows path.
std::string TempPng(const char* name) {
  const char* temp = std::getenv("TEMP");
  return std::string(temp ? temp : ".") + "\\" + name;
}

}  // namespace

TEST(WicPng, WrittenPixelsDecodeUnchangedAlphaIncluded) {
  // Three by two pixels, four bytes each, with alpha values 255, 128, 0 and 40; the pixel with
  // alpha 0 still carries colour, so the exact comparison below also catches colour lost under low
  // alpha.
  const std::uint8_t rgba[] = {255, 0,  0,  255, 0,  255, 0,  128, 0,   0,   255, 0,
                               10,  20, 30, 40,  50, 60,  70, 255, 200, 100, 0,   255};
  const std::string path = TempPng("autorun-wic.png");
  std::string error;
  // Stride 12 is 3 pixels times 4 bytes: one row with no padding.
  ASSERT_TRUE(WritePng(path, 3, 2, rgba, 12, error)) << error;
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  ASSERT_TRUE(IsPng(bytes.data(), bytes.size()));
  RgbaImage image;
  ASSERT_TRUE(DecodePng(bytes.data(), bytes.size(), image, error)) << error;
  EXPECT_EQ(image.Width, 3);
  EXPECT_EQ(image.Height, 2);
  EXPECT_EQ(image.Pixels, std::vector<std::uint8_t>(std::begin(rgba), std::end(rgba)));
  std::remove(path.c_str());
}

TEST(WicPng, RefusesWhatIsNoPngOrTooLarge) {
  const std::uint8_t rgba[16 * 4] = {};
  const std::string path = TempPng("autorun-wic-large.png");
  std::string error;
  ASSERT_TRUE(WritePng(path, 16, 1, rgba, 64, error)) << error;
  std::vector<std::uint8_t> bytes = ReadBytes(path);
  RgbaImage image;
  // These limits refuse the 16-pixel-wide image, and the image is left empty (width 0) rather than
  // partly filled.
  EXPECT_FALSE(DecodePng(bytes.data(), bytes.size(), image, error, PngLimits{8, 8, 1 << 20}));
  EXPECT_EQ(error, "image size out of range");
  EXPECT_EQ(image.Width, 0);
  // Cut short after the header.
  bytes.resize(40);
  EXPECT_FALSE(DecodePng(bytes.data(), bytes.size(), image, error));
  const std::uint8_t text[] = "not a picture at all";
  EXPECT_FALSE(DecodePng(text, sizeof text, image, error));
  EXPECT_EQ(error, "not a PNG image");
  // A zero width is refused.
  EXPECT_FALSE(WritePng(path, 0, 1, rgba, 0, error));
  std::remove(path.c_str());
}
