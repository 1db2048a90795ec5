/*
 * Checks how stored luma and colour-difference planes become an RGBA picture: one plane's row
 * stretched to the picture's width, one Y, Cb, Cr triple turned into RGB, the whole conversion
 * with its fit checks, and each plane's steps drawn from a JPEG header's sampling factors.
 * Upsampling cases are tables of stored and expected rows. Each case is packed into a TYCbCrPlane
 * over a caller-owned buffer, checked with FitsPicture, then stretched row by row.
 */
#include "imaging/YCbCrPlanes.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "imaging/JpegHeader.h"

namespace {

using Row = std::vector<int>;

// One upsampling case; the picture's height is the number of Expected rows, so a case can ask for
// fewer rows than a halved plane could give.
struct PlaneCase {
  const char* Name;
  int AcrossStep;
  int DownStep;
  int Width;  // the plane's
  std::vector<Row> Stored;
  int PictureWidth;
  std::vector<Row> Expected;
};

// Packs the stored rows back to back with no padding, which is why Width is passed a second time.
// The plane points into samples, which must outlive it and must not grow afterwards.
TYCbCrPlane PlaneOf(const PlaneCase& row, std::vector<std::uint8_t>& samples) {
  for (const Row& stored : row.Stored) samples.insert(samples.end(), stored.begin(), stored.end());
  return {samples.data(), row.Width,      static_cast<int>(row.Stored.size()),
          row.Width,      row.AcrossStep, row.DownStep};
}

}  // namespace

// Nearer samples weigh three times the farther ones, the rounding alternates between the two
// halves of a pair, and past the plane's edge the edge sample stands in for its neighbour.
TEST(YCbCrPlanes, UpsamplesEachSamplingAsTheReferenceDecoderDoes) {
  // Halved across, each sample gives a pair: the second output is (3·10 + 20 + 2) / 4 = 13 and the
  // third is (3·20 + 10 + 1) / 4 = 17. The first is (3·10 + 10 + 1) / 4 = 10, because at the edge
  // the sample repeats.
  const PlaneCase cases[] = {
      {"full resolution is copied", 1, 1, 3, {{10, 20, 40}}, 3, {{10, 20, 40}}},
      {"halved across", 2, 1, 3, {{10, 20, 40}}, 6, {{10, 13, 17, 25, 35, 40}}},
      {"halved across, odd picture width", 2, 1, 3, {{10, 20, 40}}, 5, {{10, 13, 17, 25, 35}}},
      {"halved across, two samples wide: repeated", 2, 1, 2, {{10, 40}}, 4, {{10, 10, 40, 40}}},
      {"halved both ways",
       2,
       2,
       3,
       {{10, 20, 40}, {50, 50, 50}},
       6,
       {{10, 12, 18, 25, 35, 40},
        {20, 22, 26, 31, 39, 42},
        {40, 41, 42, 44, 46, 47},
        {50, 50, 50, 50, 50, 50}}},
      {"halved both ways, odd picture height",
       2,
       2,
       3,
       {{10, 20, 40}, {50, 50, 50}},
       6,
       {{10, 12, 18, 25, 35, 40}, {20, 22, 26, 31, 39, 42}, {40, 41, 42, 44, 46, 47}}},
      {"halved both ways, two samples wide: repeated",
       2,
       2,
       2,
       {{10, 40}, {50, 90}},
       4,
       {{10, 10, 40, 40}, {10, 10, 40, 40}, {50, 50, 90, 90}, {50, 50, 90, 90}}},
      {"halved down", 1, 2, 2, {{10, 200}, {30, 0}}, 2, {{10, 200}, {15, 150}, {25, 50}, {30, 0}}},
      {"quartered across: repeated", 4, 1, 2, {{7, 9}}, 7, {{7, 7, 7, 7, 9, 9, 9}}},
  };
  for (const PlaneCase& row : cases) {
    SCOPED_TRACE(row.Name);
    std::vector<std::uint8_t> samples;
    const TYCbCrPlane plane = PlaneOf(row, samples);
    const int height = static_cast<int>(row.Expected.size());
    ASSERT_TRUE(FitsPicture(plane, row.PictureWidth, height));
    for (int y = 0; y < height; ++y) {
      std::vector<std::uint8_t> out(static_cast<std::size_t>(row.PictureWidth));
      UpsampleRow(plane, y, row.PictureWidth, out.data());
      EXPECT_EQ(Row(out.begin(), out.end()), row.Expected[static_cast<std::size_t>(y)])
          << "row " << y;
    }
  }
}

// Y 0, Cb 0, Cr 255 gives red ≈ 1.402 × 127 = 178, while green and blue fall below zero and are
// clamped to 0.
TEST(YCbCrPlanes, ConvertsWithSixteenBitFixedPointAndClamps) {
  struct {
    int Y, Cb, Cr;
    std::array<int, 3> Rgb;
  } const cases[] = {
      {128, 128, 128, {128, 128, 128}}, {0, 0, 255, {178, 0, 0}}, {255, 255, 0, {76, 255, 255}},
      {100, 90, 170, {159, 83, 33}},    {0, 128, 128, {0, 0, 0}}, {255, 128, 128, {255, 255, 255}},
  };
  for (const auto& row : cases) {
    std::array<std::uint8_t, 3> rgb{};
    YCbCrToRgb(static_cast<std::uint8_t>(row.Y), static_cast<std::uint8_t>(row.Cb),
               static_cast<std::uint8_t>(row.Cr), rgb.data());
    EXPECT_EQ((std::array<int, 3>{rgb[0], rgb[1], rgb[2]}), row.Rgb)
        << row.Y << " " << row.Cb << " " << row.Cr;
  }
}

// Luma is 4 × 4 at step 1 and colour is 2 × 2 at step 2, all reading the same 128s. A picture 5
// wide, a colour plane at step 1, or an empty plane is refused.
TEST(YCbCrPlanes, RefusesPlanesThatDoNotFitThePicture) {
  std::vector<std::uint8_t> samples(64, 128);
  const TYCbCrPlane luma{samples.data(), 4, 4, 4, 1, 1};
  const TYCbCrPlane chroma{samples.data(), 2, 2, 2, 2, 2};
  std::vector<std::uint8_t> rgba = {1, 2, 3};
  EXPECT_FALSE(YCbCrPlanesToRgba({luma, chroma, chroma}, 5, 4, rgba));
  EXPECT_FALSE(
      YCbCrPlanesToRgba({luma, chroma, TYCbCrPlane{samples.data(), 2, 2, 2, 1, 1}}, 4, 4, rgba));
  EXPECT_FALSE(YCbCrPlanesToRgba({luma, chroma, TYCbCrPlane{}}, 4, 4, rgba));
  // The refused calls left rgba as it was; the accepted one fills four bytes per pixel, with alpha
  // 255.
  EXPECT_EQ(rgba, (std::vector<std::uint8_t>{1, 2, 3}));
  ASSERT_TRUE(YCbCrPlanesToRgba({luma, chroma, chroma}, 4, 4, rgba));
  std::vector<std::uint8_t> grey;
  for (int i = 0; i < 16; ++i) grey.insert(grey.end(), {128, 128, 128, 255});
  EXPECT_EQ(rgba, grey);
}

// Each step is the axis's largest factor divided by the plane's own, so 4:1:1 gives 4 / 1 = 4
// across for colour. A largest factor that some plane's factor doesn't divide, a zero, or a factor
// over four is refused.
TEST(YCbCrPlanes, StepsComeFromTheLargestSamplingFactor) {
  struct {
    const char* Name;
    std::array<int, 3> Across, Down;
    bool Valid;
    std::array<int, 3> AcrossSteps, DownSteps;
  } const cases[] = {
      {"4:2:0", {2, 1, 1}, {2, 1, 1}, true, {1, 2, 2}, {1, 2, 2}},
      {"4:2:2", {2, 1, 1}, {1, 1, 1}, true, {1, 2, 2}, {1, 1, 1}},
      {"4:1:1", {4, 1, 1}, {1, 1, 1}, true, {1, 4, 4}, {1, 1, 1}},
      {"luma not the largest", {1, 2, 2}, {1, 2, 2}, true, {2, 1, 1}, {2, 1, 1}},
      {"a third does not divide", {3, 2, 1}, {1, 1, 1}, false, {}, {}},
      {"no factor", {2, 0, 1}, {2, 1, 1}, false, {}, {}},
      {"factor over four", {5, 1, 1}, {1, 1, 1}, false, {}, {}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Name);
    TJpegHeader header;
    header.AcrossSampling = row.Across;
    header.DownSampling = row.Down;
    std::array<TYCbCrPlane, 3> planes;
    ASSERT_EQ(ReadSamplingSteps(header, planes), row.Valid);
    if (!row.Valid) continue;
    for (std::size_t c = 0; c < planes.size(); ++c) {
      EXPECT_EQ(planes[c].AcrossStep, row.AcrossSteps[c]);
      EXPECT_EQ(planes[c].DownStep, row.DownSteps[c]);
    }
  }
}
