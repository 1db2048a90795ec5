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

// The tests' DejaVu Sans has no Thai: the system's Garuda shapes the Thai item, keeps the
// font's size, and draws its own glyphs, while the Latin item stays with DejaVu Sans.
TEST(GdiFont, AnItemTheFaceCannotShapeIsShapedAndDrawnByAFaceForItsScript) {
  const auto font = CreateGdiFont(Font("DejaVu Sans", -19));
  std::vector<ShapedGlyph> glyphs;
  const std::u32string thai = U"\u0E17\u0E35\u0E48";
  if (!font->Shape(U"\u05D0", true, glyphs)) GTEST_SKIP() << "no shaping engine here";
  glyphs.clear();
  ASSERT_TRUE(font->Shape(U"ok " + thai, false, glyphs));
  ASSERT_EQ(glyphs.size(), 6u);
  for (std::size_t g = 0; g < 3; ++g) EXPECT_EQ(glyphs[g].FaceOf, 0u) << g;
  for (std::size_t g = 3; g < 6; ++g) {
    EXPECT_EQ(glyphs[g].FaceOf, U'\u0E17') << g;
    EXPECT_NE(glyphs[g].Index, 0u) << g;
  }

  const auto garuda = CreateGdiFont(Font("Garuda", -19));
  std::vector<ShapedGlyph> own;
  ASSERT_TRUE(garuda->Shape(thai, false, own));
  ASSERT_EQ(own.size(), 3u);
  Canvas fallback(120, 60), direct(120, 60);
  int x = 10;
  for (std::size_t g = 0; g < 3; ++g) {
    const ShapedGlyph& a = glyphs[3 + g];
    const ShapedGlyph& b = own[g];
    EXPECT_EQ(a.Index, b.Index) << g;
    EXPECT_EQ(a.Advance, b.Advance) << g;
    font->DrawGlyph(fallback.View(), {0, 0, 120, 60}, x + a.XOffset, 40 + a.YOffset, a, 0);
    garuda->DrawGlyph(direct.View(), {0, 0, 120, 60}, x + b.XOffset, 40 + b.YOffset, b, 0);
    x += a.Advance;
  }
  EXPECT_FALSE(fallback.Ink().IsEmpty());
  EXPECT_EQ(fallback.Pixels, direct.Pixels);
}

// A script no installed face has stays unshaped, for the character layout to draw.
TEST(GdiFont, AnItemNoFaceCanShapeLeavesTheRunUnshaped) {
  const auto font = CreateGdiFont(Font("DejaVu Sans", -19));
  std::vector<ShapedGlyph> glyphs;
  EXPECT_FALSE(font->Shape(U"\u16A0\u16A1", false, glyphs));
}
