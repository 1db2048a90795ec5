/*
 * Checks the FreeType-backed fonts: metrics and whole-pixel advances of faces pinned by the test
 * fontconfig, drawing clipped to a rectangle, face lookup by alias and by a name in the system
 * code page, fallback faces for missing glyphs, and sizes at the ends of 32-bit heights. Each font
 * comes from CreateFreeTypeFont on a FontDescription built by Describe.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/posix/FontEngine.h"
#include "support/ScopedProcess.h"

using namespace posix;

// Fonts are pinned by the test run's fontconfig file: "MS Sans Serif" and the default face
// are Liberation Sans, "Times New Roman" Liberation Serif.

namespace {

// Only face, height and weight are set, with weight 400 unless given; every other field keeps its
// default.
FontDescription Describe(const char* face, int height, int weight = 400) {
  FontDescription d;
  d.Face = face;
  d.Height = height;
  d.Weight = weight;
  return d;
}

}  // namespace

TEST(FontEngine, MetricsOfThePinnedFaces) {
  struct Row {
    FontDescription description;
    int ascent;
    int descent;
    int average;
  };
  // A positive height is the whole line, ascent plus descent (22 gives 18 + 4), while -11 gives 10
  // + 3. An empty face and "Default" resolve like "MS Sans Serif", so at -11 the empty face
  // matches it.
  const Row rows[] = {
      {Describe("MS Sans Serif", -11), 10, 3, 6},
      {Describe("Times New Roman", -19, 700), 17, 5, 11},
      {Describe("Times New Roman", 22), 18, 4, 11},
      {Describe("Default", 0), 11, 3, 7},
      {Describe("", -11), 10, 3, 6},
  };
  for (const Row& row : rows) {
    auto font = CreateFreeTypeFont(row.description);
    const FontMetrics& m = font->Metrics();
    EXPECT_EQ(m.Ascent, row.ascent) << row.description.Face << row.description.Height;
    EXPECT_EQ(m.Descent, row.descent) << row.description.Face << row.description.Height;
    EXPECT_EQ(m.AverageCharWidth, row.average) << row.description.Face;
  }
}

TEST(FontEngine, AdvancesAreWholePixelsAndBoldIsWider) {
  auto regular = CreateFreeTypeFont(Describe("Times New Roman", -19));
  auto bold = CreateFreeTypeFont(Describe("Times New Roman", -19, 700));
  // Advances are whole pixels: bold 'W' at -19 is exactly 19.
  EXPECT_EQ(bold->Advance(U'W'), 19);
  EXPECT_GT(bold->Advance(U'a'), regular->Advance(U'a'));
  // Newline and tab take no horizontal space.
  EXPECT_EQ(regular->Advance(U'\n'), 0);
  EXPECT_EQ(regular->Advance(U'\t'), 0);
}

TEST(FontEngine, CyrillicAndGreekComeFromTheFace) {
  FontDescription d = Describe("Times New Roman", -19);
  // The font's charset is 204, and Decode reads bytes through it.
  d.Charset = 204;
  auto font = CreateFreeTypeFont(d);
  EXPECT_GT(font->Advance(U'\u0416'), 0);
  EXPECT_GT(font->Advance(U'\u03A9'), 0);
  EXPECT_EQ(font->Decode("\xC6"), U"\u0416");
}

TEST(FontEngine, UnderlineLiesInTheDescentAndStrikeOutAboveTheBaseline) {
  FontDescription d = Describe("MS Sans Serif", -11);
  d.Underline = true;
  auto font = CreateFreeTypeFont(d);
  const FontMetrics& m = font->Metrics();
  EXPECT_TRUE(m.Underline);
  // At -11 the underline is 1 pixel thick, 1 below the baseline, ending at 2 and so within the
  // descent of 3. A negative strike-out offset puts it above the baseline.
  EXPECT_EQ(m.UnderlineOffset, 1);
  EXPECT_EQ(m.UnderlineThickness, 1);
  EXPECT_EQ(m.StrikeOutOffset, -3);
  EXPECT_LE(m.UnderlineOffset + m.UnderlineThickness, m.Descent);
}

TEST(FontEngine, DrawCharStaysInsideTheClip) {
  auto font = CreateFreeTypeFont(Describe("Arial", -20));
  std::vector<std::uint32_t> pixels(20 * 20, 0);
  PixelView view{pixels.data(), 20, 20, 20};
  // Only the left five columns are in the clip; the pen starts at x 0 with the baseline at y 16.
  font->DrawChar(view, {0, 0, 5, 20}, 0, 16, U'W', 0xFFFFFF);
  for (int y = 0; y < 20; ++y) {
    for (int x = 5; x < 20; ++x) EXPECT_EQ(pixels[y * 20 + x], 0u);
  }
  int inked = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 5; ++x) inked += pixels[y * 20 + x] != 0;
  }
  EXPECT_GT(inked, 0);
  // Drawing far outside the target touches nothing.
  font->DrawChar(view, {0, 0, 20, 20}, -100, 500, U'W', 0xFFFFFF);
}

TEST(FontEngine, TheDefaultFaceFollowsAFixedPitchANamedFaceDoesNot) {
  FontDescription fixed = Describe("Default", -13);
  // Pitch 2 makes the default face fixed-pitch, but a named face keeps its own widths.
  fixed.Pitch = 2;
  auto mono = CreateFreeTypeFont(fixed);
  EXPECT_EQ(mono->Advance(U'i'), mono->Advance(U'W'));
  FontDescription named = Describe("Arial", -13);
  named.Pitch = 2;
  auto arial = CreateFreeTypeFont(named);
  EXPECT_LT(arial->Advance(U'i'), arial->Advance(U'W'));
}

// A face name is 8-bit text in the system code page, or UTF-8 in a UTF-8 menu; the test
// fonts give the Chinese name of SimSun the DejaVu Serif face.
TEST(FontEngine, AFaceNameInTheSystemCodePageSelectsItsFace) {
  // Three advances act as a fingerprint of the face that was chosen.
  const auto widths = [](const PlatformFont& font) {
    return std::vector<int>{font.Advance(U'W'), font.Advance(U'i'), font.Advance(U'm')};
  };
  const auto serif = widths(*CreateFreeTypeFont(Describe("DejaVu Serif", -19)));
  // Unless DejaVu Serif differs from the default face, the comparison in the loop would prove
  // nothing.
  ASSERT_NE(serif, widths(*CreateFreeTypeFont(Describe("", -19))));
  struct Row {
    int systemCodePage;
    bool utf8Text;
    const char* face;
  };
  // The same face name twice: once as bytes in system code page 936, once as UTF-8 with the UTF-8
  // switch on.
  const Row rows[] = {{936, false, "\xCB\xCE\xCC\xE5"}, {1252, true, "\xE5\xAE\x8B\xE4\xBD\x93"}};
  ScopedProcess process;
  for (const Row& row : rows) {
    SetSystemCodePage(row.systemCodePage);
    SetTextIsUtf8(row.utf8Text);
    EXPECT_EQ(widths(*CreateFreeTypeFont(Describe(row.face, -19))), serif) << row.face;
  }
}

TEST(FontEngine, MissingGlyphsComeFromAFaceThatHasThem) {
  // The Liberation faces have no Arabic; the test font set's DejaVu Sans has.
  auto serif = CreateFreeTypeFont(Describe("Times New Roman", -19));
  auto dejaVu = CreateFreeTypeFont(Describe("DejaVu Sans", -19));
  // Guards the test: the fallback face itself must draw the glyph.
  ASSERT_GT(dejaVu->Advance(U'\u0639'), 0);
  EXPECT_EQ(serif->Advance(U'\u0639'), dejaVu->Advance(U'\u0639'));
  // This rules out that both advances above are just the width a missing glyph gets.
  EXPECT_NE(serif->Advance(U'\u0639'), serif->Advance(U'\uFFFF'));
}

// Heights at the ends of 32 bits ask for the largest size the engine draws; none of them may
// overflow, and a huge glyph draws only inside its clip.
TEST(FontEngine, HeightsAtTheEdgesOfThirtyTwoBitsGiveTheLargestSize) {
  // Every negative height, including INT_MIN whose negation does not fit in an int, must give a
  // glyph over 40000 pixels.
  const int heights[] = {std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 1,
                         -100000, -70000};
  for (const int height : heights) {
    auto font = CreateFreeTypeFont(Describe("Arial", height));
    EXPECT_GT(font->Metrics().Ascent, 40000) << height;
    EXPECT_GT(font->Advance(U'W'), 40000) << height;
  }
  // A positive height is kept exactly as the line height, even at INT_MAX.
  for (const int height : {std::numeric_limits<int>::max(), 100000}) {
    auto font = CreateFreeTypeFont(Describe("Arial", height));
    EXPECT_EQ(font->Metrics().Height(), height);
    EXPECT_GT(font->Advance(U'W'), 40000) << height;
  }
}

TEST(FontEngine, AHugeGlyphDrawsOnlyInsideTheClip) {
  auto font = CreateFreeTypeFont(Describe("Arial", -13335));  // 10,001 points
  std::vector<std::uint32_t> pixels(64 * 64, 0);
  PixelView view{pixels.data(), 64, 64, 64};
  // The clip lies inside the glyph's left stem near its foot.
  font->DrawChar(view, {8, 8, 56, 56}, -1830, 100, U'I', 0xFFFFFF);
  int painted = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Any painted pixel outside the 8..55 square counts as a failure.
      const bool inside = x >= 8 && x < 56 && y >= 8 && y < 56;
      if (!inside) {
        EXPECT_EQ(pixels[y * 64 + x], 0u) << x << "," << y;
      }
      painted += pixels[y * 64 + x] != 0;
    }
  }
  // The clip lies on the glyph's ink, so some pixel must be painted, which shows that drawing
  // happened at all.
  EXPECT_GT(painted, 0);
}

TEST(FontEngine, MatchedFamilyIsTheFaceAsInstalledOrTheOneShownInstead) {
  struct Row {
    const char* face;
    const char* family;
  };
  // Case is ignored and the installed spelling is returned; an alias gives the family that is
  // shown instead.
  const Row rows[] = {
      {"Liberation Mono", "Liberation Mono"},
      {"liberation mono", "Liberation Mono"},
      {"Times New Roman", "Liberation Serif"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(MatchedFamily(Describe(row.face, -12)), row.family) << row.face;
  }
  // An unknown face still gets a family, the one used in its place, never the requested name.
  const std::string missing = MatchedFamily(Describe("No Such Face Anywhere", -12));
  EXPECT_FALSE(missing.empty());
  EXPECT_NE(missing, "No Such Face Anywhere");
}
