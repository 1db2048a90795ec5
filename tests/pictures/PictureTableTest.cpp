// PNG and JPEG faces against the table of files the tests write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/Exception.h"
#include "imaging/Bitmap.h"
#include "imaging/Icon.h"
#include "imaging/Stream.h"
#include "pictures/PictureSamples.h"
#include "pictures/SampleCheck.h"
#include "support/TempDir.h"

namespace {

TEST(PictureTable, EveryPngSampleGivesItsPixelsOrItsError) {
  for (const PictureSample& sample : PngSamples()) ExpectSampleReads(sample);
}

TEST(PictureTable, EveryJpegSampleGivesItsPixelsOrItsError) {
  for (const PictureSample& sample : JpegSamples()) ExpectSampleReads(sample);
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The bytes decide, whatever the name says; and the window's face colour shows through.
TEST(PictureTable, TheFirstBytesDecideTheFormatAndTheBackdropIsTheBitmapsOwn) {
  TempDir dir;
  const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 0};
  WriteFile(dir.Path() / "face.bmp", EncodeRgbaPng(2, 1, rgba));
  TBitmap bitmap;
  bitmap.SetBackdrop(static_cast<TColor>(0x00FF00));  // 0x00BBGGRR: green
  bitmap.LoadFromFile((dir.Path() / "face.bmp").string());
  ASSERT_EQ(bitmap.Width(), 2);
  EXPECT_EQ(bitmap.Pixels().Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(bitmap.Pixels().Pixel(1, 0), 0x00FF00u);
}

// Bytes that are neither PNG nor JPEG keep the bitmap reader's own answers.
TEST(PictureTable, OtherBytesAreReadAsABitmapAsBefore) {
  struct Row {
    std::vector<std::uint8_t> Bytes;
    const char* Error;
  };
  const Row rows[] = {
      {{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       "Bitmap image is not valid"},
      {{0x89, 'P', 'N', 'G'}, "Stream read error"},  // too short for a signature
      {{0xFF, 0xD8}, "Stream read error"},
  };
  for (const Row& row : rows) {
    TMemoryStream stream(row.Bytes);
    TBitmap bitmap;
    try {
      bitmap.LoadFromStream(stream);
      ADD_FAILURE() << row.Error;
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), row.Error);
    }
  }
}

// A PNG named as the icon is one image at its own size, transparency kept as coverage.
TEST(PictureTable, APngIconIsOneImageWithItsCoverage) {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x)
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 5),
                               7, static_cast<std::uint8_t>(x < 24 ? 255 : 0)});
  TMemoryStream stream(EncodeRgbaPng(48, 48, rgba));
  TIcon icon;
  icon.LoadFromStream(stream);
  const TIconPicture* picture = icon.Picture();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), 48);
  EXPECT_EQ(icon.Width(), 48);
  EXPECT_EQ(picture->Color.Pixel(10, 20), PixelFromRgb(50, 100, 7));
  EXPECT_EQ(picture->AlphaAt(10, 20), 255);
  EXPECT_EQ(picture->AlphaAt(30, 20), 0);
}

TEST(PictureTable, ADamagedPngIconIsRefusedWhenItsPictureIsMade) {
  std::vector<std::uint8_t> png = EncodeRgbaPng(4, 4, std::vector<std::uint8_t>(64, 9));
  png.resize(png.size() - 20);
  TMemoryStream stream(png);
  TIcon icon;
  icon.LoadFromStream(stream);
  EXPECT_THROW(icon.HandleNeeded(), EOutOfResources);
}

}  // namespace
