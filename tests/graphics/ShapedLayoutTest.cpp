// The shaped paragraphs of the text layout against a shaper whose rules fit in a line each:
// Hebrew letters read right to left, Latin letters and digits left to right, the rest takes
// the paragraph's direction; one glyph per character, a point (U+05B8) joins the letter before
// it as a mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/TextLayout.h"

namespace {

bool IsHebrew(char32_t c) {
  return c >= 0x05D0 && c <= 0x05EA;
}

bool IsLatin(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// The only combining mark these rules know. It has no advance and shares the cluster of the letter
// before it.
constexpr char32_t Point = 0x05B8;

// With works set to false, both methods still fill their outputs but report failure, which lets
// the layout's fallback be tested.
class RuleShaper final : public PlatformFont {
 public:
  explicit RuleShaper(bool works = true) : Works_(works) {}

  const FontMetrics& Metrics() const override { return Metrics_; }
  // Each byte widens to one character.
  std::u32string Decode(std::string_view text) const override { return {text.begin(), text.end()}; }
  // Spaces advance 5 and everything else 10, the units all expected positions below are built
  // from.
  int Advance(char32_t c) const override { return c == U' ' ? 5 : 10; }
  void DrawChar(PixelView, const TRect&, int, int, char32_t, std::uint32_t) const override {}

  bool ResolveLevels(std::u32string_view text, std::vector<std::uint8_t>& levels) const override {
    // The paragraph level comes from the first Hebrew or Latin letter: 1 for Hebrew, otherwise 0,
    // including when there is none.
    std::uint8_t base = 0;
    for (char32_t c : text) {
      if (IsHebrew(c) || IsLatin(c)) {
        base = IsHebrew(c) ? 1 : 0;
        break;
      }
    }
    levels.clear();
    for (char32_t c : text) {
      if (IsHebrew(c)) {
        levels.push_back(1);
      } else if (IsLatin(c) || (c >= U'0' && c <= U'9')) {
        // Latin letters and digits sit one level above Hebrew in a right-to-left paragraph, and at
        // level 0 in a left-to-right one.
        levels.push_back(base == 1 ? 2 : 0);
      } else {
        // Spaces and other neutrals take the paragraph's level.
        levels.push_back(base);
      }
    }
    return Works_;
  }

  bool Shape(std::u32string_view run, bool rightToLeft,
             std::vector<ShapedGlyph>& glyphs) const override {
    std::vector<ShapedGlyph> logical;
    for (std::size_t i = 0; i < run.size(); ++i) {
      // The glyph index is the character itself, so Shown can read the glyphs back as text. The
      // cluster is the character's offset in the run.
      ShapedGlyph glyph{static_cast<std::uint32_t>(run[i]), static_cast<std::uint32_t>(i)};
      glyph.Advance = run[i] == Point ? 0 : Advance(run[i]);
      // A point takes the cluster of the glyph before it, making the letter and its mark one
      // cluster.
      if (run[i] == Point && i > 0) glyph.Cluster = logical.back().Cluster;
      logical.push_back(glyph);
    }
    // Right-to-left runs come back in visual order, last character first.
    if (rightToLeft) std::reverse(logical.begin(), logical.end());
    glyphs = logical;
    return Works_;
  }

 private:
  bool Works_;
  FontMetrics Metrics_;
};

// Advances come from the shaper. extra is the per-cluster spacing that
// CharacterExtraIsAddedOncePerCluster checks.
TextMetricsSource ShapedMetrics(const PlatformFont& shaper, int extra = 0) {
  return {[&shaper](char32_t c) { return shaper.Advance(c); }, extra, 40, &shaper};
}

// What a line shows, left to right, and where.
std::u32string Shown(const TextLine& line) {
  std::u32string shown;
  // Glyph indices are the characters, as RuleShaper::Shape sets them.
  for (const TextGlyph& g : line.Glyphs) shown += static_cast<char32_t>(g.Glyph.Index);
  return shown;
}

std::vector<int> Positions(const TextLine& line) {
  std::vector<int> x;
  for (const TextGlyph& g : line.Glyphs) x.push_back(g.X);
  return x;
}

}  // namespace

TEST(ShapedLayout, RunsShowInVisualOrder) {
  const RuleShaper shaper;
  struct Row {
    const char* name;
    std::u32string text;
    std::u32string shown;
    std::vector<int> x;
    bool rightToLeft;
  };
  // First row: U+05D0 U+05D1, space, U+05D2 shows reversed, with U+05D2 at 0, the 5-wide space at
  // 10, U+05D1 at 15 and U+05D0 at 25. Latin letters and digits at level 2 stay left to right
  // inside a reversed line.
  const Row rows[] = {
      {"Hebrew", U"\u05D0\u05D1 \u05D2", U"\u05D2 \u05D1\u05D0", {0, 10, 15, 25}, true},
      {"Latin inside Hebrew", U"\u05D0\u05D1 ab", U"ab \u05D1\u05D0", {0, 10, 20, 25, 35}, true},
      {"Hebrew inside Latin",
       U"ab \u05D0\u05D1 c",
       U"ab \u05D1\u05D0 c",
       {0, 10, 20, 25, 35, 45, 50},
       false},
      {"a number in Hebrew", U"\u05D0 12", U"12 \u05D0", {0, 10, 20, 25}, true},
  };
  for (const Row& row : rows) {
    const TextLayout layout = LayoutText(row.text, DT_SINGLELINE, 1000, ShapedMetrics(shaper));
    ASSERT_EQ(layout.Lines.size(), 1u) << row.name;
    const TextLine& line = layout.Lines[0];
    EXPECT_TRUE(line.Shaped) << row.name;
    EXPECT_EQ(Shown(line), row.shown) << row.name;
    EXPECT_EQ(Positions(line), row.x) << row.name;
    EXPECT_EQ(line.RightToLeft, row.rightToLeft) << row.name;
    // A single line is as wide as the whole layout.
    EXPECT_EQ(line.Width, layout.Width) << row.name;
  }
}

TEST(ShapedLayout, WordsBreakOnShapedWidthsAndEachLineIsOrderedAlone) {
  const RuleShaper shaper;
  // Three letters with a point: 30 wide, the point taking no room.
  const TextLayout layout =
      LayoutText(U"\u05D0\u05B8\u05D1\u05D2 \u05D3\u05D4", DT_WORDBREAK, 35, ShapedMetrics(shaper));
  ASSERT_EQ(layout.Lines.size(), 2u);
  EXPECT_EQ(Shown(layout.Lines[0]), U"\u05D2\u05D1\u05B8\u05D0");
  EXPECT_EQ(Positions(layout.Lines[0]), (std::vector<int>{0, 10, 20, 20}));
  EXPECT_EQ(layout.Lines[0].Width, 30);
  EXPECT_EQ(Shown(layout.Lines[1]), U"\u05D4\u05D3");
  EXPECT_EQ(layout.Width, 30);
}

TEST(ShapedLayout, TheAcceleratorUnderlinesItsWholeCluster) {
  const RuleShaper shaper;
  struct Row {
    std::u32string text;
    std::vector<TextSpan> underlines;
  };
  // Each expected span is {X, Width}. In the first row, U+05D1 sits at 0, and U+05D0 with its
  // point forms the cluster at 10, whose width is 10 + 0.
  const Row rows[] = {
      // The first letter of a right-to-left word stands at the right, with its point.
      {U"&\u05D0\u05B8\u05D1", {{10, 10}}},
      {U"\u05D0&\u05D1\u05D2", {{10, 10}}},
      // A mark that is marked underlines the letter it sits on.
      {U"\u05D0&\u05B8\u05D1", {{10, 10}}},
      {U"a&b \u05D0", {{10, 10}}},
  };
  for (const Row& row : rows) {
    const TextLayout layout = LayoutText(row.text, DT_SINGLELINE, 1000, ShapedMetrics(shaper));
    ASSERT_EQ(layout.Lines.size(), 1u);
    const auto& spans = layout.Lines[0].Underlines;
    ASSERT_EQ(spans.size(), row.underlines.size()) << ::testing::PrintToString(row.text);
    for (std::size_t i = 0; i < spans.size(); ++i) {
      EXPECT_EQ(spans[i].X, row.underlines[i].X) << ::testing::PrintToString(row.text);
      EXPECT_EQ(spans[i].Width, row.underlines[i].Width) << ::testing::PrintToString(row.text);
    }
  }
}

TEST(ShapedLayout, CharacterExtraIsAddedOncePerCluster) {
  const RuleShaper shaper;
  const TextLayout layout =
      LayoutText(U"\u05D0\u05B8\u05D1", DT_SINGLELINE, 1000, ShapedMetrics(shaper, 2));
  // The extra 2 is added once per cluster: two clusters of 10 make 24, and the second starts at 12
  // together with its point.
  EXPECT_EQ(layout.Width, 24);
  EXPECT_EQ(Positions(layout.Lines[0]), (std::vector<int>{0, 12, 12}));
}

TEST(ShapedLayout, TextWithoutComplexScriptsOrAShaperThatCannotKeepsTheCharacterLayout) {
  const RuleShaper shaper;
  const RuleShaper failing(false);
  const TextLayout latin = LayoutText(U"ab c", DT_SINGLELINE, 1000, ShapedMetrics(shaper));
  // Text with no character that needs shaping keeps one cell per character and is not shaped.
  EXPECT_FALSE(latin.Lines[0].Shaped);
  EXPECT_EQ(latin.Lines[0].Cells.size(), 4u);
  const TextLayout fallback =
      LayoutText(U"\u05D0\u05D1", DT_SINGLELINE, 1000, ShapedMetrics(failing));
  // When the shaper reports failure, the line keeps the character layout: no glyphs, and a width
  // of 2 * 10.
  EXPECT_FALSE(fallback.Lines[0].Shaped);
  EXPECT_TRUE(fallback.Lines[0].Glyphs.empty());
  EXPECT_EQ(fallback.Width, 20);
}

TEST(ShapedLayout, ParagraphsAreShapedEachOnItsOwn) {
  const RuleShaper shaper;
  // Each newline-separated paragraph is handled on its own: the Latin line stays unshaped, and the
  // Hebrew line is shaped and reversed.
  const TextLayout layout = LayoutText(U"ab\n\u05D0\u05D1", 0, 1000, ShapedMetrics(shaper));
  ASSERT_EQ(layout.Lines.size(), 2u);
  EXPECT_FALSE(layout.Lines[0].Shaped);
  EXPECT_TRUE(layout.Lines[1].Shaped);
  EXPECT_EQ(Shown(layout.Lines[1]), U"\u05D1\u05D0");
}
