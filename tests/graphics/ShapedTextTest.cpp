// Complex scripts through the platform's own fonts and engines: the test font set's faces
// (DejaVu Sans, with Garuda for Thai and Lohit for Devanagari where it has none, found by
// fontconfig on Linux and by the script's fallback faces on Windows).
// A platform without a shaping engine lays these out character by character, as before.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/Canvas.h"
#include "platform/CodePage.h"
#include "platform/Platform.h"
#include "support/ScopedProcess.h"

namespace {

constexpr std::uint32_t White = 0xFFFFFF;

std::unique_ptr<PlatformFont> CaptionFont() {
  FontDescription description;
  description.Face = "DejaVu Sans";
  description.Height = -19;
  return Platform::Current().Host().CreateFont(description);
}

// The canvas writes black, with no background, in the caption font above.
void WriteInCaptionFont(TCanvas& canvas) {
  canvas.Font().SetName("DejaVu Sans");
  canvas.Font().SetHeight(-19);
  canvas.Font().SetColor(clBlack);
  canvas.Brush().Style = bsClear;
}

// Whether the platform shapes the text with its fonts; a system without an engine, or whose
// fonts lack a script, draws it character by character.
bool Shapes(const PlatformFont& font, std::u32string_view text, bool rightToLeft) {
  std::vector<ShapedGlyph> glyphs;
  return font.Shape(text, rightToLeft, glyphs);
}

bool PlatformShapes(const PlatformFont& font) {
  return Shapes(font, U"\u05D0", true);
}

const std::u32string ArabicWord = U"\u062A\u062B\u0628\u064A\u062A";  // "install"

TextLayout Lay(const PlatformFont& font, std::u32string_view text, unsigned flags = 0,
               int width = 1000) {
  const TextMetricsSource source{[&font](char32_t c) { return font.Advance(c); }, 0,
                                 8 * font.Metrics().AverageCharWidth, &font};
  return LayoutText(text, flags, width, source);
}

std::vector<std::uint32_t> Clusters(const TextLine& line) {
  std::vector<std::uint32_t> clusters;
  for (const TextGlyph& g : line.Glyphs) clusters.push_back(g.Glyph.Cluster);
  return clusters;
}

bool Inked(const Surface& surface, int x, int y) {
  return surface.Pixel(x, y) != White;
}

// The leftmost and rightmost inked columns.
std::pair<int, int> InkColumns(const Surface& surface) {
  int left = surface.Width(), right = -1;
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      if (!Inked(surface, x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  return {left, right};
}

}  // namespace

TEST(ShapedText, CaptionsComeOutInVisualOrderByCluster) {
  const auto font = CaptionFont();
  if (!PlatformShapes(*font)) GTEST_SKIP() << "no shaping engine on this platform";
  struct Row {
    const char* name;
    std::u32string text;
    std::vector<std::uint32_t> clusters;  // of the glyphs, left to right
    bool rightToLeft;
  };
  const Row rows[] = {
      {"Arabic", U"\u062A\u062B\u0628\u064A\u062A", {4, 3, 2, 1, 0}, true},
      {"Arabic with harakat", U"\u0628\u064E\u064A\u0652\u062A\u064C", {4, 4, 2, 2, 0, 0}, true},
      {"lam-alef", U"\u0644\u0627", {0}, true},
      {"Hebrew with a number and Latin",
       U"\u05D2\u05E8\u05E1\u05D4 2.5 of Setup",
       {9, 10, 11, 12, 13, 14, 15, 16, 8, 5, 6, 7, 4, 3, 2, 1, 0},
       true},
      {"Latin with Arabic",
       U"Setup \u062A\u062B\u0628\u064A\u062A now",
       {0, 1, 2, 3, 4, 5, 10, 9, 8, 7, 6, 11, 12, 13, 14},
       false},
      {"Thai with marks", U"\u0E17\u0E35\u0E48\u0E19\u0E35\u0E48", {0, 0, 0, 3, 3, 3}, false},
      {"Devanagari conjuncts",
       U"\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F",
       {0, 3, 3, 7},
       false},
  };
  for (const Row& row : rows) {
    // Every row has a face in the set: a script left unshaped is a lost fallback.
    if (!Shapes(*font, row.text, row.rightToLeft)) {
      ADD_FAILURE() << row.name << ": no face shapes it";
      continue;
    }
    const TextLayout layout = Lay(*font, row.text, DT_SINGLELINE);
    ASSERT_EQ(layout.Lines.size(), 1u) << row.name;
    const TextLine& line = layout.Lines[0];
    EXPECT_TRUE(line.Shaped) << row.name;
    EXPECT_EQ(line.RightToLeft, row.rightToLeft) << row.name;
    EXPECT_EQ(Clusters(line), row.clusters) << row.name;
    for (const TextGlyph& g : line.Glyphs) EXPECT_NE(g.Glyph.Index, 0u) << row.name;
  }
}

// The test font set has no emoji: the sequence shows missing-glyph boxes, but as one cluster,
// which no line break and no & mark divides. Skipped under Wine: the system's emoji faces are
// not there and the set has none to stand in, so no face shapes it and the character layout
// draws it.
TEST(ShapedText, AnEmojiSequenceIsOneCluster) {
  const auto font = CaptionFont();
  if (!Shapes(*font, U"\U0001F44D\U0001F3FD", false)) GTEST_SKIP() << "no emoji shaping here";
  const TextLayout layout = Lay(*font, U"&\U0001F44D\U0001F3FD ok", DT_SINGLELINE);
  const TextLine& line = layout.Lines.at(0);
  EXPECT_EQ(Clusters(line), (std::vector<std::uint32_t>{0, 0, 2, 3, 4}));
  ASSERT_EQ(line.Underlines.size(), 1u);
  EXPECT_EQ(line.Underlines[0].X, 0);
  EXPECT_EQ(line.Underlines[0].Width, line.Glyphs[0].Glyph.Advance + line.Glyphs[1].Glyph.Advance);
}

// Letters that neither join nor stack come out exactly as the same letters drawn one by one
// from the right; set to the left, the line stands at the right.
TEST(ShapedText, HebrewDrawsItsLettersFromTheRight) {
  ScopedProcess process;
  TextIsUtf8Scope utf8(true);
  const auto font = CaptionFont();
  if (!PlatformShapes(*font)) GTEST_SKIP() << "no shaping engine on this platform";
  Surface shaped(120, 30, White);
  TCanvas canvas(shaped);
  WriteInCaptionFont(canvas);
  TRect rect{0, 0, 120, 30};
  canvas.DrawTextEx("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", rect, DT_SINGLELINE);  // shalom
  Surface byHand(120, 30, White);
  const std::u32string letters = U"\u05DD\u05D5\u05DC\u05E9";
  int x = 120;
  for (char32_t c : letters) x -= font->Advance(c);
  for (char32_t c : letters) {
    font->DrawChar(byHand.View(), {0, 0, 120, 30}, x, font->Metrics().Ascent, c, 0);
    x += font->Advance(c);
  }
  EXPECT_EQ(shaped.Pixels(), byHand.Pixels());
}

// Joined letters: along the baseline the ink of a word runs unbroken from end to end.
TEST(ShapedText, ArabicLettersJoin) {
  ScopedProcess process;
  TextIsUtf8Scope utf8(true);
  const auto font = CaptionFont();
  if (!Shapes(*font, ArabicWord, true)) GTEST_SKIP() << "no Arabic shaping here";
  Surface surface(120, 30, White);
  TCanvas canvas(surface);
  WriteInCaptionFont(canvas);
  TRect rect{0, 0, 120, 30};
  // "install", five letters that all join
  canvas.DrawTextEx("\xD8\xAA\xD8\xAB\xD8\xA8\xD9\x8A\xD8\xAA", rect, DT_SINGLELINE);
  const auto [left, right] = InkColumns(surface);
  ASSERT_LT(left, right);
  bool unbroken = false;
  for (int y = 0; y < surface.Height() && !unbroken; ++y) {
    int inked = 0;
    for (int x = left; x <= right; ++x) inked += Inked(surface, x, y) ? 1 : 0;
    unbroken = inked >= (right - left + 1) * 9 / 10;
  }
  EXPECT_TRUE(unbroken);
}

TEST(ShapedText, RightToLeftTextSetToTheLeftStartsAtTheRightAndCentredStaysCentred) {
  ScopedProcess process;
  TextIsUtf8Scope utf8(true);
  const auto font = CaptionFont();
  if (!PlatformShapes(*font)) GTEST_SKIP() << "no shaping engine on this platform";
  const std::string shalom = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
  struct Row {
    unsigned flags;
    bool atRight;
  };
  for (const Row row : {Row{DT_LEFT, true}, Row{DT_CENTER, false}}) {
    Surface surface(200, 30, White);
    TCanvas canvas(surface);
    WriteInCaptionFont(canvas);
    TRect rect{0, 0, 200, 30};
    const int width = canvas.TextWidth(shalom);
    canvas.DrawTextEx(shalom, rect, row.flags | DT_WORDBREAK);
    const auto [left, right] = InkColumns(surface);
    const int expectedLeft = row.atRight ? 200 - width : (200 - width) / 2;
    EXPECT_NEAR(left, expectedLeft, 2) << row.flags;
    EXPECT_LE(right, expectedLeft + width) << row.flags;
  }
  TCanvas measure;
  measure.Font().SetName("DejaVu Sans");
  EXPECT_TRUE(measure.ReadsRightToLeft(shalom + " Setup"));
  EXPECT_FALSE(measure.ReadsRightToLeft("Setup " + shalom));
}

// The & mark of a right-to-left caption underlines its first letter, at the right end.
TEST(ShapedText, TheAcceleratorOfARightToLeftCaptionIsUnderlinedAtItsLetter) {
  const auto font = CaptionFont();
  if (!Shapes(*font, ArabicWord, true)) GTEST_SKIP() << "no Arabic shaping here";
  const TextLayout layout = Lay(*font, U"&\u062A\u062B\u0628\u064A\u062A", DT_SINGLELINE);
  const TextLine& line = layout.Lines.at(0);
  ASSERT_EQ(line.Underlines.size(), 1u);
  const TextGlyph& first = line.Glyphs.back();
  EXPECT_EQ(first.Glyph.Cluster, 0u);
  EXPECT_EQ(line.Underlines[0].X, first.X);
  EXPECT_EQ(line.Underlines[0].Width, first.Glyph.Advance);
  EXPECT_EQ(line.Underlines[0].X + line.Underlines[0].Width, line.Width);
}

// Words break where they do today, measured on the shaped letters, and each line is put in
// order on its own.
TEST(ShapedText, RightToLeftWordsWrapWithTheFirstWordOnTheFirstLine) {
  const auto font = CaptionFont();
  if (!Shapes(*font, ArabicWord, true)) GTEST_SKIP() << "no Arabic shaping here";
  const std::u32string text =
      U"\u062A\u062B\u0628\u064A\u062A \u0627\u0644\u0628\u0631\u0646\u0627\u0645\u062C";
  const int firstWord = Lay(*font, U"\u062A\u062B\u0628\u064A\u062A", DT_SINGLELINE).Width;
  const TextLayout layout = Lay(*font, text, DT_WORDBREAK, firstWord + 5);
  ASSERT_EQ(layout.Lines.size(), 2u);
  EXPECT_EQ(layout.Lines[0].Width, firstWord);
  EXPECT_EQ(Clusters(layout.Lines[0]), (std::vector<std::uint32_t>{4, 3, 2, 1, 0}));
  EXPECT_EQ(layout.Lines[1].Glyphs.back().Glyph.Cluster, 6u);
  EXPECT_TRUE(layout.Lines[1].RightToLeft);
}
