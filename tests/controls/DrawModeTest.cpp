/*
 * Tests how the skin draw modes place a bitmap and how the copies are painted. SkinDrawModeRects
 * turns a mode, a destination and a bitmap size into the rectangles the copies occupy. Tile takes
 * precedence over stretch, and stretch over centre. The fit bits act only together with stretch,
 * and an empty bitmap or destination gives no rectangles. SkinDrawBitmap then paints those copies
 * through a view and clip onto a Surface. The pixel tests use a picture in which each pixel
 * encodes its own coordinates, so any target pixel can be traced back to the source pixel it came
 * from.
 */
#include <gtest/gtest.h>

#include "controls/DrawMode.h"

namespace {

// A picture whose every pixel tells its own position: 0x00XXYY.
Surface PositionPicture(int width, int height) {
  // Fills the pixels row by row, putting x in the green channel and y in the blue channel, with
  // red always zero.
  Surface picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, PixelFromRgb(0, x, y));
  }
  return picture;
}

TSkinDrawTarget WholeTarget(Surface& surface) {
  // Uses a clip rectangle that covers the whole surface, so the only thing that cuts a drawing is
  // the surface edge.
  return {surface.View(), {0, 0, surface.Width(), surface.Height()}};
}

}  // namespace

TEST(DrawMode, TilingRepeatsFromTheTopLeftWithTheInclusiveLastIndex) {
  // Per axis the test expects the destination size div the bitmap size, plus two, copies. For
  // example 250 div 100 = 2 gives 4 columns (0 to 300), and 170 div 80 = 2 gives 4 rows (0 to
  // 240). dmRealizePalette does not change where the copies go.
  auto rects = SkinDrawModeRects(dmTile | dmRealizePalette, {0, 0, 250, 170}, 100, 80);
  ASSERT_EQ(rects.size(), 16u);
  std::vector<TPoint> expected;
  for (int y : {0, 80, 160, 240}) {
    for (int x : {0, 100, 200, 300}) expected.push_back({x, y});
  }
  for (std::size_t i = 0; i < rects.size(); ++i) {
    EXPECT_EQ(rects[i], Bounds(expected[i].X, expected[i].Y, 100, 80));
  }
}

TEST(DrawMode, PlacementByMode) {
  const TRect dest{10, 20, 110, 70};  // 100 by 50
  struct TCase {
    const char* Name;
    TSkinDrawMode Mode;
    int BitmapWidth;
    int BitmapHeight;
    TRect Placed;
  } cases[] = {
      {"natural size at the top-left", 0, 30, 40, Bounds(10, 20, 30, 40)},
      {"centred", dmCenter, 30, 41, Bounds(10 + 35, 20 + 4, 30, 41)},
      {"centred, larger than dest, toward zero", dmCenter, 131, 53,
       Bounds(10 - 15, 20 - 1, 131, 53)},
      {"stretched", dmStretch, 30, 40, dest},
      {"stretch wins over centre", dmStretch | dmCenter, 30, 40, dest},
      {"fit height", dmStretch | dmFitHeight, 30, 40, Bounds(10, 20, 38, 50)},  // 37.5 -> 38
      {"fit height, half to even", dmStretch | dmFitHeight, 9, 20, Bounds(10, 20, 22, 50)},
      {"fit width", dmStretch | dmFitWidth, 40, 30, Bounds(10, 20, 100, 75)},
      {"fit both, width limits", dmStretch | dmFitWidth | dmFitHeight, 200, 50,
       Bounds(10, 20, 100, 25)},
      {"fit both, height limits", dmStretch | dmFitWidth | dmFitHeight, 49, 49,
       Bounds(10, 20, 50, 50)},
      {"fit bits without stretch do nothing", dmFitWidth, 30, 40, Bounds(10, 20, 30, 40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // These are the expected placements traced for the 100 by 50 destination. Centring 30 by 41
    // gives (100-30)/2 = 35 and (50-41)/2 = 4.5, cut to 4. A bitmap of 131 by 53 gives -15.5 and
    // -1.5, cut toward zero to -15 and -1. Fitting height scales 30 by 40 to a height of 50,
    // giving a width of 37.5, which rounds to 38. The 9 by 20 case gives 22.5, which rounds to
    // even, 22. When fitting both ways, the smaller scale wins: 200 by 50 becomes 100 by 25.
    auto rects = SkinDrawModeRects(c.Mode, dest, c.BitmapWidth, c.BitmapHeight);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], c.Placed);
  }
}

TEST(DrawMode, TileWinsOverStretchAndCentre) {
  // With a 10 by 10 bitmap in a 10 by 10 destination, 10 div 10 + 2 = 3 copies per axis, so 9
  // rectangles.
  EXPECT_EQ(SkinDrawModeRects(dmTile | dmStretch | dmCenter, {0, 0, 10, 10}, 10, 10).size(), 9u);
}

TEST(DrawMode, AnEmptyBitmapOrDestinationDrawsNothing) {
  for (TSkinDrawMode mode : {TSkinDrawMode{0}, dmTile, dmStretch, dmCenter}) {
    EXPECT_TRUE(SkinDrawModeRects(mode, {0, 0, 10, 10}, 0, 5).empty());
    EXPECT_TRUE(SkinDrawModeRects(mode, {0, 0, 10, 10}, 5, 0).empty());
    EXPECT_TRUE(SkinDrawModeRects(mode, {0, 0, 0, 10}, 5, 5).empty());
  }
}

TEST(DrawMode, TiledCopiesAreCutOnlyByTheSurface) {
  Surface target(250, 170, 0xFFFFFF);
  Surface picture = PositionPicture(100, 80);
  TRect drawn = SkinDrawBitmap(WholeTarget(target), {0, 0, 250, 170}, picture, dmTile);
  // The tiles reach out to 400 by 320, but the returned rectangle is just the destination. Each
  // target pixel maps to (x mod 100, y mod 80). For example (249,169) comes from (49,9) and
  // (205,165) comes from (5,5).
  EXPECT_EQ(drawn, (TRect{0, 0, 250, 170}));
  struct TCase {
    TPoint At;
    TPoint Source;
  } cases[] = {{{0, 0}, {0, 0}},      {{99, 79}, {99, 79}}, {{100, 0}, {0, 0}},
               {{249, 169}, {49, 9}}, {{120, 85}, {20, 5}}, {{205, 165}, {5, 5}}};
  for (const auto& c : cases) {
    EXPECT_EQ(target.Pixel(c.At.X, c.At.Y), picture.Pixel(c.Source.X, c.Source.Y))
        << c.At.X << "," << c.At.Y;
  }
}

TEST(DrawMode, AnOverflowingCopyIsCutByTheClipOnly) {
  Surface target(40, 40, 0xFFFFFF);
  Surface picture = PositionPicture(30, 30);
  // Mode 0 puts the 30 by 30 picture at natural size at (5,5), so it covers 5 to 34. The
  // destination rectangle {5,5,10,10} does not cut it.
  SkinDrawBitmap(WholeTarget(target), {5, 5, 10, 10}, picture, 0);
  EXPECT_EQ(target.Pixel(34, 34), picture.Pixel(29, 29));  // beyond dest, not clipped
  Surface clipped(40, 40, 0xFFFFFF);
  // Here the clip equals the destination, so only pixels 5 to 9 are drawn. Target pixel 9 takes
  // source pixel 4.
  SkinDrawBitmap({clipped.View(), {5, 5, 10, 10}}, {5, 5, 10, 10}, picture, 0);
  EXPECT_EQ(clipped.Pixel(9, 9), picture.Pixel(4, 4));
  EXPECT_EQ(clipped.Pixel(10, 10), 0xFFFFFFu);
  EXPECT_EQ(clipped.Pixel(4, 4), 0xFFFFFFu);
}

TEST(DrawMode, StretchingDropsRowsAndColumns) {
  Surface target(2, 2, 0);
  Surface picture = PositionPicture(4, 4);
  // The expectations fit source = target * source size / target size. Shrinking 4 to 2 takes
  // source columns 0 and 2. Growing 2 to 4 takes source columns 0, 0, 1, 1.
  SkinDrawBitmap(WholeTarget(target), {0, 0, 2, 2}, picture, dmStretch);
  EXPECT_EQ(target.Pixel(0, 0), picture.Pixel(0, 0));
  EXPECT_EQ(target.Pixel(1, 0), picture.Pixel(2, 0));
  EXPECT_EQ(target.Pixel(1, 1), picture.Pixel(2, 2));
  Surface wide(4, 1, 0);
  Surface two = PositionPicture(2, 1);
  SkinDrawBitmap(WholeTarget(wide), {0, 0, 4, 1}, two, dmStretch);
  EXPECT_EQ(wide.Pixel(1, 0), two.Pixel(0, 0));
  EXPECT_EQ(wide.Pixel(2, 0), two.Pixel(1, 0));
}

TEST(DrawMode, TransparentPixelsAreLeftOut) {
  Surface target(2, 1, 0x111111);
  Surface picture(2, 1, 0x00FF00);
  picture.SetPixel(1, 0, 0xABCDEF);
  // Picture pixels equal to the given colour are skipped, so the target keeps its own colour
  // there.
  SkinDrawBitmap(WholeTarget(target), {0, 0, 2, 1}, picture, dmTransparent, 0x00FF00u);
  EXPECT_EQ(target.Pixel(0, 0), 0x111111u);
  EXPECT_EQ(target.Pixel(1, 0), 0xABCDEFu);
}
