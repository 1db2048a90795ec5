/*
 * Checks colour conversion and TCanvas drawing on small Surface instances. Each test draws through
 * a canvas with a brush, origin, clip or edge flags, then reads pixels back. Picture turns a
 * surface into rows of characters through a legend, so a whole expected image can be written as
 * strings.
 */
#include <gtest/gtest.h>

#include "graphics/Canvas.h"
#include "graphics/SysColors.h"

namespace {

constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t Grey = 0x808080;
constexpr std::uint32_t Black = 0x000000;

// The surface as rows of characters, one per pixel, named by legend (others are '?').
std::vector<std::string> Picture(const Surface& surface,
                                 const std::vector<std::pair<std::uint32_t, char>>& legend) {
  std::vector<std::string> rows;
  for (int y = 0; y < surface.Height(); ++y) {
    std::string row;
    for (int x = 0; x < surface.Width(); ++x) {
      char c = '?';
      // A pixel not in the legend stays '?'; if a value appears twice, the later entry wins.
      for (const auto& [pixel, name] : legend) {
        if (surface.Pixel(x, y) == pixel) c = name;
      }
      row += c;
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

TEST(SysColors, NegativeColoursAreSystemColoursByTheirLowestByte) {
  EXPECT_EQ(ColorToRGB(clBtnFace), 0xC0C0C0);
  EXPECT_EQ(ColorToRGB(clBtnShadow), 0x808080);
  EXPECT_EQ(ColorToRGB(clBtnHighlight), 0xFFFFFF);
  EXPECT_EQ(ColorToRGB(clGrayText), 0x808080);
  EXPECT_EQ(ColorToRGB(clInfoBk), 0xE1FFFF);
  EXPECT_EQ(ColorToRGB(static_cast<TColor>(0xFF00000F)), 0xC0C0C0);  // only the low byte counts
  EXPECT_EQ(ColorToRGB(clRed), clRed);
  EXPECT_EQ(GetSysColor(25), 0);
  EXPECT_EQ(PixelFromColor(clRed), 0xFF0000u);
  EXPECT_EQ(PixelFromColor(clActiveCaption), 0x000080u);
}

TEST(Canvas, FillRectUsesTheBrushInsideTheClip) {
  Surface surface(4, 3, White);
  TCanvas canvas(surface);
  canvas.Brush().Color = clBlack;
  canvas.SetClipRect({1, 0, 4, 2});
  // The clip (1,0)-(4,2) cut with the fill (0,0)-(3,3) leaves columns 1 and 2 of rows 0 and 1.
  canvas.FillRect({0, 0, 3, 3});
  EXPECT_EQ(Picture(surface, {{White, '.'}, {Black, '#'}}),
            (std::vector<std::string>{".##.", ".##.", "...."}));
  canvas.Brush().Style = bsClear;
  canvas.ResetClipRect();
  // A clear brush fills nothing, even with the clip reset.
  canvas.FillRect({0, 0, 4, 3});
  EXPECT_EQ(surface.Pixel(0, 0), White);
}

TEST(Canvas, ClipBoxIsInLogicalCoordinates) {
  Surface surface(100, 50);
  TCanvas canvas(surface);
  EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 100, 50}));
  canvas.SetOrigin({10, 5});
  canvas.SetSystemClip({10, 5, 40, 25});
  // The system clip is given in surface pixels; with origin (10,5) it reads back as (0,0,30,20),
  // and a later clip rectangle is cut to it.
  EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 30, 20}));
  canvas.SetClipRect({5, -3, 50, 10});
  EXPECT_EQ(canvas.ClipRect(), (TRect{5, 0, 30, 10}));
  canvas.SetClipRect({40, 40, 50, 50});
  EXPECT_TRUE(canvas.ClipRect().IsEmpty());
}

TEST(Canvas, OriginMovesDrawing) {
  Surface surface(3, 3, White);
  TCanvas canvas(surface);
  canvas.SetOrigin({1, 1});
  canvas.Brush().Color = clBlack;
  canvas.FillRect({0, 0, 1, 1});
  EXPECT_EQ(surface.Pixel(1, 1), Black);
  // Canvas.Pixel reads in logical coordinates, so logical (0,0) is surface (1,1).
  EXPECT_EQ(canvas.Pixel(0, 0), Black);
  EXPECT_EQ(surface.Pixel(0, 0), White);
}

TEST(Canvas, CopyRectCopiesPixelForPixelAndLeavesWhatTheSourceLacks) {
  Surface source(3, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) source.SetPixel(x, y, static_cast<std::uint32_t>(10 * y + x));
  }
  Surface target(4, 3, White);
  TCanvas canvas(target);
  canvas.CopyRect({0, 0, 3, 2}, source, {1, 1});
  // Target (0,0) takes source (1,1), value 11. Target (2,0) would need source column 3, and target
  // row 1 would need source row 2; neither exists, so both stay white.
  EXPECT_EQ(target.Pixel(0, 0), 11u);
  EXPECT_EQ(target.Pixel(1, 0), 12u);
  EXPECT_EQ(target.Pixel(2, 0), White);
  EXPECT_EQ(target.Pixel(0, 1), White);
}

TEST(Canvas, CopyRectBetweenCanvasesHonoursBothOriginsAndTheClip) {
  Surface source(4, 4);
  source.SetPixel(2, 2, 7);
  source.SetPixel(3, 3, 8);
  TCanvas from(source);
  from.SetOrigin({1, 1});
  Surface target(3, 3, White);
  TCanvas to(target);
  to.SetClipRect({0, 0, 1, 3});
  to.CopyRect({0, 0, 2, 2}, from, {1, 1, 3, 3});
  // The origin (1,1) maps logical (1,1) to source pixel (2,2), value 7; target (1,1) would take 8
  // but lies outside the clip.
  EXPECT_EQ(target.Pixel(0, 0), 7u);
  EXPECT_EQ(target.Pixel(1, 1), White);  // clipped away
}

TEST(Canvas, DrawEdgeDrawsOnePixelFramesInTheButtonColours) {
  struct Row {
    unsigned edge;
    std::vector<std::string> picture;
  };
  // W is highlight, S shadow, K black, L button face; '.' stays untouched since BF_MIDDLE is
  // absent. EDGE_SUNKEN's inner ring lies one pixel inside its outer one.
  const Row rows[] = {
      {BDR_RAISEDINNER, {"WWWWS", "W...S", "W...S", "SSSSS"}},
      {BDR_SUNKENOUTER, {"SSSSW", "S...W", "S...W", "WWWWW"}},
      {EDGE_SUNKEN, {"SSSSW", "SKKLW", "SLLLW", "WWWWW"}},
  };
  for (const Row& row : rows) {
    Surface surface(5, 4, 0x123456);
    TCanvas canvas(surface);
    TRect rect{0, 0, 5, 4};
    canvas.DrawEdge(rect, row.edge, BF_RECT | BF_ADJUST);
    EXPECT_EQ(Picture(surface,
                      {{0x123456, '.'}, {White, 'W'}, {Grey, 'S'}, {Black, 'K'}, {0xC0C0C0, 'L'}}),
              row.picture);
  }
}

TEST(Canvas, DrawEdgeAdjustsTheRectanglePastTheDrawnSides) {
  Surface surface(10, 10);
  TCanvas canvas(surface);
  TRect rect{0, 0, 10, 10};
  canvas.DrawEdge(rect, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  EXPECT_EQ(rect, (TRect{1, 1, 9, 9}));
  canvas.DrawEdge(rect, EDGE_RAISED, BF_LEFT | BF_TOP | BF_ADJUST);
  // EDGE_RAISED draws two rings, so left and top move in by two, from 1 to 3, while right and
  // bottom, not drawn, stay.
  EXPECT_EQ(rect, (TRect{3, 3, 9, 9}));
  TRect kept{0, 0, 10, 10};
  canvas.DrawEdge(kept, BDR_RAISEDINNER, BF_RECT);
  EXPECT_EQ(kept, (TRect{0, 0, 10, 10}));
}

TEST(Canvas, DrawEdgeMiddleFillsWithTheButtonFace) {
  Surface surface(3, 3);
  TCanvas canvas(surface);
  TRect rect{0, 0, 3, 3};
  canvas.DrawEdge(rect, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
  // 0xC0C0C0 is what ColorToRGB gives for clBtnFace.
  EXPECT_EQ(surface.Pixel(1, 1), 0xC0C0C0u);
}
