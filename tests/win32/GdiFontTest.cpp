#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/GdiFont.h"

namespace {

FontDescription Font(std::string face, int height) {
  FontDescription d;
  d.Face = std::move(face);
  d.Height = height;
  return d;
}

struct Canvas {
  Canvas(int width, int height)
      : Width(width), Height(height), Pixels(static_cast<std::size_t>(width) * height, 0xFFFFFF) {}
  PixelView View() { return {Pixels.data(), Width, Height, Width}; }
  std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
  TRect Ink() const {
    TRect ink;
    for (int y = 0; y < Height; ++y) {
      for (int x = 0; x < Width; ++x) {
        if (At(x, y) != 0xFFFFFF) ink = UnionRect(ink, {x, y, x + 1, y + 1});
      }
    }
    return ink;
  }
  int Width;
  int Height;
  std::vector<std::uint32_t> Pixels;
};

}  // namespace

// GDI rounds ascent and descent apart, so a cell can come out one pixel taller than asked.
TEST(GdiFont, NegativeHeightIsTheCharacterHeightPositiveTheCell) {
  for (int height : {13, 16, 22, 31}) {
    EXPECT_NEAR(CreateGdiFont(Font("Times New Roman", height))->Metrics().Height(), height, 1);
    EXPECT_GE(CreateGdiFont(Font("Times New Roman", -height))->Metrics().Height(), height);
  }
  // Height 0: the default character height.
  EXPECT_GE(CreateGdiFont(Font("", 0))->Metrics().Height(), 12);
}

TEST(GdiFont, MetricsHoldTheLinesInsideTheCell) {
  FontDescription d = Font("Arial", -19);
  d.Underline = true;
  d.StrikeOut = true;
  const auto font = CreateGdiFont(d);
  const FontMetrics& m = font->Metrics();
  EXPECT_TRUE(m.Underline);
  EXPECT_TRUE(m.StrikeOut);
  EXPECT_GT(m.AverageCharWidth, 0);
  EXPECT_GE(m.UnderlineOffset, 1);
  EXPECT_LE(m.UnderlineOffset + m.UnderlineThickness, m.Descent);
  EXPECT_LT(m.StrikeOutOffset, 0);
  EXPECT_GT(-m.StrikeOutOffset, 0);
  EXPECT_LT(-m.StrikeOutOffset, m.Ascent);
}

TEST(GdiFont, AdvancesFollowThePitch) {
  const auto variable = CreateGdiFont(Font("Arial", -16));
  EXPECT_LT(variable->Advance(U'i'), variable->Advance(U'W'));
  EXPECT_EQ(variable->Advance(U'\t'), 0);
  EXPECT_EQ(variable->Advance(U'\n'), 0);
  // Asked by a face Wine knows here under its own name (Windows has Courier New itself;
  // Wine with the tests' font set falls back to a proportional face for that name).
  FontDescription fixed = Font("Liberation Mono", -16);
  fixed.Pitch = 2;
  const auto mono = CreateGdiFont(fixed);
  EXPECT_EQ(mono->Advance(U'i'), mono->Advance(U'W'));
}

TEST(GdiFont, DecodesByItsCharacterSet) {
  FontDescription d = Font("Arial", -16);
  d.Charset = 204;
  EXPECT_EQ(CreateGdiFont(d)->Decode("\xC0"), U"\u0410");
  d.Charset = 238;
  EXPECT_EQ(CreateGdiFont(d)->Decode("\x8A"), U"\u0160");
}

TEST(GdiFont, GlyphsSitOnTheBaselineInTheColourInsideTheClip) {
  const auto font = CreateGdiFont(Font("Arial", -40));
  Canvas canvas(80, 60);
  const int baseline = 45;
  font->DrawChar(canvas.View(), {0, 0, 80, 60}, 10, baseline, U'l', 0x0000FF);
  const TRect ink = canvas.Ink();
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_EQ(ink.Bottom, baseline);
  EXPECT_GE(ink.Left, 10);
  EXPECT_LE(ink.Right, 10 + font->Advance(U'l') + 1);
  // The stem's middle is fully covered: exactly the colour.
  EXPECT_EQ(canvas.At((ink.Left + ink.Right) / 2, (ink.Top + ink.Bottom) / 2), 0x0000FFu);

  Canvas clipped(80, 60);
  font->DrawChar(clipped.View(), {0, 0, 80, 30}, 10, baseline, U'l', 0x0000FF);
  EXPECT_EQ(clipped.Ink().Bottom, 30);
  // Off the target entirely: nothing, and no fault.
  font->DrawChar(clipped.View(), {0, 0, 80, 60}, -500, 500, U'W', 0);
  font->DrawChar(clipped.View(), {0, 0, 80, 60}, 10, baseline, U' ', 0);
}
