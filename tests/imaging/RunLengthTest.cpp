#include <gtest/gtest.h>

#include "ImagingTestSupport.h"

namespace {

constexpr std::uint32_t Black = 0;
// Index 0 is not black, so that pixels the data never sets can be told apart.
const std::uint32_t Colors[4] = {0x111111, 0x0000FF, 0x00FF00, 0xFF0000};

BitmapFields RunLengthFields(int bitCount, int width, int height, Bytes data) {
  BitmapFields fields;
  fields.Width = width;
  fields.Height = height;
  fields.BitCount = static_cast<std::uint16_t>(bitCount);
  fields.Compression = bitCount == 8 ? 1 : 2;
  fields.ClrUsed = 4;
  for (std::uint32_t color : Colors) {
    PutBytes(fields.ColorTable,
             {static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 8),
              static_cast<std::uint8_t>(color >> 16), 0});
  }
  fields.SizeImage = static_cast<std::uint32_t>(data.size());
  fields.Pixels = std::move(data);
  return fields;
}

// The picture's rows top first, as colour indices (-1 for black, never set).
std::vector<std::vector<int>> Indices(const Surface& pixels) {
  std::vector<std::vector<int>> rows;
  for (int y = 0; y < pixels.Height(); ++y) {
    rows.emplace_back();
    for (int x = 0; x < pixels.Width(); ++x) {
      const std::uint32_t p = pixels.Pixel(x, y);
      int index = -1;
      for (int i = 0; i < 4; ++i) {
        if (p == Colors[i]) index = i;
      }
      EXPECT_TRUE(index >= 0 || p == Black);
      rows.back().push_back(index);
    }
  }
  return rows;
}

using Rows = std::vector<std::vector<int>>;

Rows Decode(const BitmapFields& fields) {
  TBitmap bitmap;
  LoadBitmapBytes(bitmap, MakeBitmapFile(fields));
  return Indices(bitmap.Pixels());
}

TEST(RunLength, Rle8RunsEscapesAndCuts) {
  const Bytes data = {
      2, 1, 0, 3, 2, 3, 0, 0,  // run of two 1s, absolute 2 3 0 (cut at the row's end), padded
      0, 0,                    // end of line
      0, 2, 1, 0, 1, 2, 0, 0,  // delta one right, one 2, end of line
      5, 3,                    // run of five 3s, cut to four
      0, 1,                    // end of bitmap
      4, 1,                    // after the end: ignored
  };
  EXPECT_EQ(Decode(RunLengthFields(8, 4, 3, data)),
            (Rows{{3, 3, 3, 3}, {-1, 2, -1, -1}, {1, 1, 2, 3}}));
}

TEST(RunLength, Rle4RunsAlternateNibbles) {
  const Bytes data = {
      5, 0x12,                       // 1 2 1 2 1
      0, 0,                          // end of line
      0, 3,    0x31, 0x20,           // absolute 3 1 2: two bytes, already even
      0, 5,    0x12, 0x30, 0x10, 0,  // absolute five nibbles, cut after two; three bytes padded
      0, 1,
  };
  EXPECT_EQ(Decode(RunLengthFields(4, 5, 2, data)), (Rows{{3, 1, 2, 1, 2}, {1, 2, 1, 2, 1}}));
}

TEST(RunLength, DataThatRunsOutOrLeavesThePictureStopsCleanly) {
  const struct {
    const char* Name;
    int BitCount;
    Bytes Data;
    Rows Expected;
  } cases[] = {
      {"delta above the picture", 8, {0, 2, 0, 9, 3, 1, 0, 0, 2, 2}, {{-1, -1}, {-1, -1}}},
      {"delta past the row's end", 8, {0, 2, 200, 0, 2, 1, 0, 0, 1, 1}, {{1, -1}, {-1, -1}}},
      {"absolute run cut by the data's end", 8, {0, 6, 1, 2}, {{-1, -1}, {1, 2}}},
      {"escape without its delta bytes", 8, {1, 3, 0, 2, 1}, {{-1, -1}, {3, -1}}},
      {"odd byte at the end", 8, {2, 2, 7}, {{-1, -1}, {2, 2}}},
      {"many ends of line", 4, {0, 0, 0, 0, 0, 0, 0, 0, 2, 0x11}, {{-1, -1}, {-1, -1}}},
      {"no data", 4, {}, {{-1, -1}, {-1, -1}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Decode(RunLengthFields(c.BitCount, 2, 2, c.Data)), c.Expected) << c.Name;
}

TEST(RunLength, TopDownRunLengthIsInvalid) {
  TBitmap bitmap;
  const std::string failure = FailureOf([&] {
    LoadBitmapBytes(bitmap, MakeBitmapFile(RunLengthFields(8, 2, -2, {2, 1, 0, 1})));
  });
  EXPECT_EQ(failure, "EInvalidGraphic: Bitmap image is not valid");
}

TEST(RunLength, DataSizeIsTheSmallerOfImageSizeAndTheFile) {
  BitmapFields shorter = RunLengthFields(8, 2, 1, {2, 1, 0, 1});
  shorter.SizeImage = 2;  // only the run, nothing after it
  EXPECT_EQ(Decode(shorter), (Rows{{1, 1}}));
  BitmapFields longer = RunLengthFields(8, 2, 1, {1, 2});
  longer.SizeImage = 1000;
  EXPECT_EQ(Decode(longer), (Rows{{2, -1}}));
}

// A 1 x 1 picture whose header promises 64 MiB of codes, all of them "end of line": only what
// the picture can use is read, and the file's size does not matter.
TEST(RunLength, OnlyTheDataThePictureCanUseIsRead) {
  BitmapFields fields = RunLengthFields(8, 1, 1, {});
  fields.SizeImage = 0xFFFFFFFF;
  const Bytes header = MakeBitmapFile(fields);
  TZeroTailStream stream(header, std::int64_t{64} << 20);
  TBitmap bitmap;
  bitmap.LoadFromStream(stream);
  EXPECT_EQ(bitmap.Width(), 1);
  EXPECT_EQ(Indices(bitmap.Pixels()), (Rows{{-1}}));
  EXPECT_LT(stream.BytesRead(), static_cast<std::int64_t>(header.size()) + 64);
}

}  // namespace
