// Resampling a picture for a scaled window: exact repetition at whole factors, area averages
// at any other.
#include <gtest/gtest.h>

#include "graphics/Resample.h"

namespace {

// Builds a one-row surface holding the listed pixels from left to right.
Surface Row(std::initializer_list<std::uint32_t> pixels) {
  Surface surface(static_cast<int>(pixels.size()), 1);
  int x = 0;
  for (std::uint32_t p : pixels) surface.SetPixel(x++, 0, p);
  return surface;
}

// Copies the pixels in the order Pixels() holds them.
std::vector<std::uint32_t> PixelsOf(const Surface& s) {
  return {s.Pixels().begin(), s.Pixels().end()};
}

TEST(ResampleTest, WholeFactorsRepeatEveryPixel) {
  Surface source(2, 2);
  source.SetPixel(0, 0, 0x010203), source.SetPixel(1, 0, 0xFF0000);
  source.SetPixel(0, 1, 0x00FF00), source.SetPixel(1, 1, 0x0000FF);
  // 2 by 2 to 4 by 6 scales by 2 across and 3 down, so each source pixel fills a 2 by 3 block,
  // which x / 2 and y / 3 pick out.
  const Surface doubled = ResampleAreaAverage(source, 4, 6);
  ASSERT_EQ(doubled.Width(), 4);
  ASSERT_EQ(doubled.Height(), 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(doubled.Pixel(x, y), source.Pixel(x / 2, y / 3));
}

TEST(ResampleTest, OtherFactorsAverageTheAreaEachPixelCovers) {
  struct Case {
    const char* Name;
    Surface Source;
    int Width;
    std::vector<std::uint32_t> Expected;
  };
  // Averages are per channel and rounded: half of 0xFF, 127.5, gives 0x80. At 5/3 each output
  // pixel covers 0.6 of a source pixel, so the second covers 0.4 of 0x00 and 0.2 of 0x30, giving
  // 0x10.
  const Case cases[] = {
      // 1.5: the middle pixel covers half of each.
      {"black white at 1.5", Row({0x000000, 0xFFFFFF}), 3, {0x000000, 0x808080, 0xFFFFFF}},
      {"three at 5/3",
       Row({0x000000, 0x300000, 0x600000}),
       5,
       {0x000000, 0x100000, 0x300000, 0x500000, 0x600000}},
      // Halving averages pairs.
      {"four to two", Row({0x000000, 0x0000FF, 0x00FF00, 0x00FF00}), 2, {0x000080, 0x00FF00}},
  };
  for (const Case& c : cases) {
    const Surface result = ResampleAreaAverage(c.Source, c.Width, 1);
    EXPECT_EQ(PixelsOf(result), c.Expected) << c.Name;
  }
}

TEST(ResampleTest, EmptyPicturesAndSizes) {
  // An empty source still yields the requested 3 by 3 picture, while a zero width yields an empty
  // one.
  EXPECT_TRUE(ResampleAreaAverage(Surface(), 3, 3).Pixels().size() == 9u);
  EXPECT_TRUE(ResampleAreaAverage(Row({1, 2}), 0, 5).Empty());
}

}  // namespace
