// The stored planes libjpeg reads, upsampled and converted by our own code, against the pixels
// libjpeg itself gives from the same file: equal to the level for every sampling, size and
// coding the table holds. Windows hands its planes to the same code, so this is what keeps
// the two systems together.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "imaging/JpegHeader.h"
#include "imaging/YCbCrPlanes.h"
#include "pictures/PictureSamples.h"
#include "platform/png/Jpeg.h"

namespace {

struct LayoutCase {
  const char* Name;
  JpegLayout Layout;
};

const LayoutCase Layouts[] = {
    {"4:4:4", {{1, 1, 1}, {1, 1, 1}, false}},
    {"4:2:0", {{2, 1, 1}, {2, 1, 1}, false}},
    {"4:2:2", {{2, 1, 1}, {1, 1, 1}, false}},
    {"4:4:0", {{1, 1, 1}, {2, 1, 1}, false}},
    {"4:1:1", {{4, 1, 1}, {1, 1, 1}, false}},
    {"4:1:0", {{4, 1, 1}, {2, 1, 1}, false}},
    {"blue halved down only", {{2, 2, 1}, {2, 1, 1}, false}},
    {"4:2:0 progressive", {{2, 1, 1}, {2, 1, 1}, true}},
    {"4:2:2 progressive", {{2, 1, 1}, {1, 1, 1}, true}},
};

// Odd sizes end in half a chroma sample; planes two samples wide or less are widened without
// smoothing.
const std::array<std::array<int, 2>, 10> Sizes = {
    {{1, 1}, {2, 2}, {3, 5}, {4, 4}, {5, 3}, {6, 7}, {17, 9}, {23, 15}, {33, 17}, {48, 32}}};

// Saturated colours next to each other (so the conversion clamps) over smooth gradients.
std::vector<std::uint8_t> SourceRgb(int width, int height) {
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool block = (x / 3 + y / 2) % 3 == 0;
      rgb.push_back(static_cast<std::uint8_t>(block ? 255 : x * 255 / width));
      rgb.push_back(static_cast<std::uint8_t>(block ? 0 : y * 255 / height));
      rgb.push_back(static_cast<std::uint8_t>((x * 7 + y * 13) % 2 == 0 ? 250 : 20));
    }
  }
  return rgb;
}

std::array<TYCbCrPlane, 3> Views(const std::vector<RawJpegPlane>& planes) {
  std::array<TYCbCrPlane, 3> views;
  for (std::size_t c = 0; c < views.size(); ++c) {
    views[c] = {planes[c].Samples.data(), planes[c].Width,      planes[c].Height,
                planes[c].Stride,         planes[c].AcrossStep, planes[c].DownStep};
  }
  return views;
}

}  // namespace

TEST(RawPlanes, OurUpsamplingAndConversionGiveLibjpegsOwnPixels) {
  for (const LayoutCase& layout : Layouts) {
    for (const auto& [width, height] : Sizes) {
      SCOPED_TRACE(std::string(layout.Name) + " " + std::to_string(width) + "x" +
                   std::to_string(height));
      const std::vector<std::uint8_t> jpeg =
          EncodeLaidOutJpeg(width, height, SourceRgb(width, height), layout.Layout, 90);
      RgbaImage library;
      std::string error;
      ASSERT_TRUE(DecodeJpeg(jpeg.data(), jpeg.size(), library, error)) << error;
      const std::vector<RawJpegPlane> planes = ReadRawJpegPlanes(jpeg);
      ASSERT_EQ(planes.size(), 3u);
      std::array<TYCbCrPlane, 3> views = Views(planes);

      // The steps our header reader finds are the library's.
      const std::optional<TJpegHeader> header = ReadJpegHeader(jpeg.data(), jpeg.size());
      ASSERT_TRUE(header);
      std::array<TYCbCrPlane, 3> fromHeader;
      ASSERT_TRUE(ReadSamplingSteps(*header, fromHeader));
      for (std::size_t c = 0; c < views.size(); ++c) {
        EXPECT_EQ(fromHeader[c].AcrossStep, views[c].AcrossStep);
        EXPECT_EQ(fromHeader[c].DownStep, views[c].DownStep);
      }
      EXPECT_FALSE(header->StoredAsRgb);

      std::vector<std::uint8_t> ours;
      ASSERT_TRUE(YCbCrPlanesToRgba(views, width, height, ours));
      ASSERT_EQ(ours.size(), library.Pixels.size());
      for (std::size_t i = 0; i < ours.size(); ++i) {
        ASSERT_EQ(int{ours[i]}, int{library.Pixels[i]})
            << "at x " << i / 4 % width << ", y " << i / 4 / width << ", channel " << i % 4;
      }
    }
  }
}
