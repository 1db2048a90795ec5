/*
 * Checks that Surface::Resize keeps the pixels that overlap and fills new area, and that
 * PixelFromRgb packs red into the high byte.
 */
#include <gtest/gtest.h>

#include "graphics/Surface.h"

TEST(Surface, ResizeKeepsThePixelsThatStayInside) {
  Surface surface(2, 2, 0x111111);
  surface.SetPixel(1, 1, 0xABCDEF);
  surface.Resize(3, 1, 0x222222);
  ASSERT_EQ(surface.Width(), 3);
  ASSERT_EQ(surface.Height(), 1);
  EXPECT_EQ(surface.Pixel(0, 0), 0x111111u);
  EXPECT_EQ(surface.Pixel(2, 0), 0x222222u);
  surface.Resize(2, 2, 0);
  // Row 1 was dropped by the 3 by 1 resize, so its pixel comes back as the new fill.
  EXPECT_EQ(surface.Pixel(1, 1), 0u);
}

TEST(Surface, PixelPacking) {
  constexpr std::uint32_t p = PixelFromRgb(1, 2, 3);
  EXPECT_EQ(p, 0x010203u);
  EXPECT_EQ(PixelRed(p), 1);
  EXPECT_EQ(PixelGreen(p), 2);
  EXPECT_EQ(PixelBlue(p), 3);
}
