/*
 * Checks how TCanvas measures and draws text with pinned fonts. TextHeight and TextWidth give line
 * heights and widths, DrawTextEx with DT_CALCRECT gives rectangles, and drawing onto a Surface
 * covers prefixes, styles, alignment, clipping, background and blending. The helpers set one of
 * two font setups through the canvas's Font() and find the bounding box of the ink on a surface.
 * Each drawing test then compares that box, or single pixels, with fixed coordinates that hold
 * only for the pinned font files.
 */
#include <gtest/gtest.h>

#include "graphics/Canvas.h"
#include "platform/CodePage.h"
#include "platform/Platform.h"
#include "support/ScopedProcess.h"

// The test run pins its fonts (tests/fonts/fonts.conf): "MS Sans Serif" is Liberation Sans,
// "Times New Roman" Liberation Serif, so these numbers hold on every machine.

namespace {

// Every drawing surface starts in this colour, and Ink counts any other value as ink.
constexpr std::uint32_t White = 0xFFFFFF;

void UseDialogFont(TCanvas& canvas) {
  canvas.Font().SetName("MS Sans Serif");
  // A negative height gives a line taller than its magnitude: -11 yields the 13-pixel line checked
  // in the first test. A positive height gives exactly that line height.
  canvas.Font().SetHeight(-11);
  canvas.Font().SetColor(clBlack);
}

void UseCaptionFont(TCanvas& canvas) {
  canvas.Font().SetName("Times New Roman");
  canvas.Font().SetHeight(-19);
  canvas.Font().SetStyle({fsBold});
  // The charset decides how TextWidth decodes a string's bytes, which CharsetDecodesTheBytes
  // depends on.
  canvas.Font().SetCharset(204);
}

// The smallest rectangle holding every pixel that is not background.
TRect Ink(const Surface& surface, std::uint32_t background = White) {
  // Starts as the default TRect and grows one pixel cell at a time, so a surface with no ink
  // returns that default.
  TRect ink;
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      // A pixel at (3, 3) adds {3, 3, 4, 4}, so Right and Bottom end one past the last inked
      // column and row.
      if (surface.Pixel(x, y) != background) ink = UnionRect(ink, {x, y, x + 1, y + 1});
    }
  }
  return ink;
}

TRect Measure(TCanvas& canvas, std::string_view text, TRect rect, unsigned flags) {
  // DT_CALCRECT makes DrawTextEx store the measured extent in rect. Because rect is a copy, the
  // caller's rectangle is untouched, and its Left and Top are kept, as the row starting at {5, 7}
  // shows.
  canvas.DrawTextEx(text, rect, flags | DT_CALCRECT);
  return rect;
}

}  // namespace

TEST(CanvasText, LineHeightIsAscentPlusDescent) {
  TCanvas canvas;
  UseCaptionFont(canvas);
  // The height is the line height of the bold caption font, and 159 is the width of the whole
  // string.
  EXPECT_EQ(canvas.TextHeight("Install the program"), 22);
  EXPECT_EQ(canvas.TextWidth("Install the program"), 159);
  UseDialogFont(canvas);
  EXPECT_EQ(canvas.TextHeight("x"), 13);
  // An empty string still takes one 13-pixel line but no width.
  EXPECT_EQ(canvas.TextHeight(""), 13);
  EXPECT_EQ(canvas.TextWidth(""), 0);
}

TEST(CanvasText, CellHeightGivesExactlyThatLineHeight) {
  TCanvas canvas;
  canvas.Font().SetName("Times New Roman");
  // Each positive height is the whole line height, so TextHeight returns it unchanged.
  for (int height : {13, 16, 22, 31}) {
    canvas.Font().SetHeight(height);
    EXPECT_EQ(canvas.TextHeight("x"), height);
  }
}

TEST(CanvasText, CalcRectMeasuresWidthAndHeight) {
  TCanvas canvas;
  UseDialogFont(canvas);
  struct Row {
    std::string text;
    TRect rect;
    unsigned flags;
    TRect expected;
  };
  // With the prefix, the ampersand takes no room, so "Fish&Chips" is 54 wide instead of 56 under
  // DT_NOPREFIX. Heights are multiples of the 13-pixel line, so 39 is three wrapped lines and 26
  // is two. An empty string leaves the rectangle as it was.
  const Row rows[] = {
      {"Fish&Chips", {5, 7, 5, 7}, DT_SINGLELINE, {5, 7, 54, 20}},
      {"Fish&Chips", {0, 0, 0, 0}, DT_SINGLELINE | DT_NOPREFIX, {0, 0, 56, 13}},
      {"OK", {0, 0, 0, 0}, DT_SINGLELINE, {0, 0, 16, 13}},
      // "The quick brown fox" is 99 wide, "jumps over the lazy dog" does not fit 100.
      {"The quick brown fox jumps over the lazy dog", {0, 0, 100, 0}, DT_WORDBREAK, {0, 0, 99, 39}},
      // A word wider than the box widens the rectangle.
      {"Supercalifragilistic is long", {0, 0, 50, 0}, DT_WORDBREAK, {0, 0, 87, 26}},
      {"a\tb", {0, 0, 0, 0}, DT_EXPANDTABS, {0, 0, 54, 13}},  // tab stop at 8 x 6
      {"one\r\ntwo", {0, 0, 0, 0}, 0, {0, 0, 18, 26}},
      {"", {3, 3, 3, 3}, 0, {3, 3, 3, 3}},
  };
  for (const Row& row : rows) {
    // Streaming the text after a failure shows which row failed.
    EXPECT_EQ(Measure(canvas, row.text, row.rect, row.flags), row.expected) << row.text;
  }
}

TEST(CanvasText, CharacterExtraWidensEachCharacter) {
  TCanvas canvas;
  UseDialogFont(canvas);
  // Two extra pixels go after each character, so "OK", plainly 16 wide, becomes 16 + 2 * 2 = 20.
  canvas.SetTextCharacterExtra(2);
  EXPECT_EQ(canvas.TextWidth("OK"), 20);
}

TEST(CanvasText, CharsetDecodesTheBytes) {
  TCanvas canvas;
  UseCaptionFont(canvas);
  const std::string privet = "\xCF\xF0\xE8\xE2\xE5\xF2";  // cp1251
  EXPECT_EQ(canvas.TextWidth(privet), 64);
  ScopedProcess process;
  // With text read as UTF-8, these twelve bytes must measure the same 64 pixels as the six
  // single-byte ones, so both paths reach the same characters before measuring.
  SetTextIsUtf8(true);
  EXPECT_EQ(canvas.TextWidth("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"), 64);
}

TEST(CanvasText, DrawsInsideTheRectangleAtTheBaseline) {
  Surface surface(30, 16, White);
  TCanvas canvas(surface);
  UseDialogFont(canvas);
  // A clear brush leaves the background unfilled, so Ink sees only glyph pixels.
  canvas.Brush().Style = bsClear;
  TRect rect{2, 1, 30, 16};
  // DrawTextEx returns the height of the drawn text, here one 13-pixel line.
  EXPECT_EQ(canvas.DrawTextEx("I", rect, 0), 13);
  // Ascent 10: the capital stands on row 1 + 10.
  EXPECT_EQ(Ink(surface), (TRect{3, 3, 5, 11}));
}

TEST(CanvasText, PrefixUnderlinesTheCharacterAtTheUnderlinePosition) {
  Surface surface(30, 16, White);
  TCanvas canvas(surface);
  UseDialogFont(canvas);
  canvas.Brush().Style = bsClear;
  TRect rect{2, 1, 30, 16};
  canvas.DrawTextEx("&x", rect, 0);
  // The prefix underlines "x" on row 12 from x = 2 to 7, its 6-pixel advance from the rectangle's
  // left edge, and inks nothing else on that row.
  for (int x = 0; x < 30; ++x) {
    EXPECT_EQ(surface.Pixel(x, 12), (x >= 2 && x < 8) ? 0u : White) << x;
  }
  Surface plain(30, 16, White);
  TCanvas other(plain);
  UseDialogFont(other);
  other.Brush().Style = bsClear;
  rect = {2, 1, 30, 16};
  other.DrawTextEx("&x", rect, DT_NOPREFIX);
  EXPECT_GT(Ink(plain).Right, 2 + 7);  // the ampersand shows
  // Without the prefix no underline is drawn, so pixel (4, 12) stays background.
  EXPECT_EQ(plain.Pixel(4, 12), White);
}

TEST(CanvasText, UnderlineAndStrikeOutStylesSpanTheLine) {
  Surface surface(40, 16, White);
  TCanvas canvas(surface);
  UseDialogFont(canvas);
  canvas.Font().SetStyle({fsUnderline, fsStrikeOut});
  canvas.Brush().Style = bsClear;
  TRect rect{0, 0, 40, 16};
  canvas.DrawTextEx("OK", rect, 0);
  for (int y : {11, 7}) {  // underline 1 below the baseline, strike-out 3 above it
    // Both lines span the 16-pixel width of "OK" and stop there.
    for (int x = 0; x < 40; ++x) EXPECT_EQ(surface.Pixel(x, y), x < 16 ? 0u : White) << y;
  }
}

TEST(CanvasText, AlignmentPlacesEachLine) {
  struct Row {
    unsigned flags;
    int left;
  };
  // "I" is 3 wide (ink 1 to 3) in a 40-pixel box.
  const Row rows[] = {{DT_LEFT, 1}, {DT_CENTER, 1 + 18}, {DT_RIGHT, 1 + 37}};
  for (const Row& row : rows) {
    Surface surface(40, 13, White);
    TCanvas canvas(surface);
    UseDialogFont(canvas);
    canvas.Brush().Style = bsClear;
    TRect rect{0, 0, 40, 13};
    canvas.DrawTextEx("I", rect, row.flags);
    // Centred: (40 - 3) / 2 = 18 in integer division, plus the ink offset of 1. Right: 40 - 3 =
    // 37, plus 1.
    EXPECT_EQ(Ink(surface).Left, row.left) << row.flags;
  }
}

TEST(CanvasText, VerticalPlacementOnlyForSingleLines) {
  struct Row {
    unsigned flags;
    int top;
  };
  // In a 30-pixel box, a 13-pixel line centres at (30 - 13) / 2 = 8 and sits at 30 - 13 = 17 at
  // the bottom, with 2 the ink's offset from the line top. Without DT_SINGLELINE both flags leave
  // the line at the top.
  const Row rows[] = {{DT_SINGLELINE | DT_VCENTER, 2 + 8},
                      {DT_SINGLELINE | DT_BOTTOM, 2 + 17},
                      {DT_VCENTER, 2},
                      {DT_BOTTOM, 2}};
  for (const Row& row : rows) {
    Surface surface(10, 30, White);
    TCanvas canvas(surface);
    UseDialogFont(canvas);
    canvas.Brush().Style = bsClear;
    TRect rect{0, 0, 10, 30};
    canvas.DrawTextEx("I", rect, row.flags);
    EXPECT_EQ(Ink(surface).Top, row.top) << row.flags;
  }
}

TEST(CanvasText, OutputIsClippedToTheRectangleUnlessNoClip) {
  Surface clipped(30, 16, White);
  TCanvas canvas(clipped);
  UseDialogFont(canvas);
  canvas.Brush().Style = bsClear;
  // The box is 8 wide, so clipping stops the ink at column 8, Right being exclusive.
  TRect rect{0, 0, 8, 16};
  canvas.DrawTextEx("WW", rect, 0);
  EXPECT_EQ(Ink(clipped).Right, 8);
  Surface free(30, 16, White);
  TCanvas other(free);
  UseDialogFont(other);
  other.Brush().Style = bsClear;
  // With DT_NOCLIP the second W runs past column 8.
  other.DrawTextEx("WW", rect, DT_NOCLIP);
  EXPECT_GT(Ink(free).Right, 8);
}

TEST(CanvasText, SolidBrushFillsTheLineBackground) {
  Surface surface(30, 20, White);
  TCanvas canvas(surface);
  UseDialogFont(canvas);
  canvas.Font().SetColor(clWhite);
  // The solid brush fills the line box from (1, 1) to 1 + 16 across and 1 + 13 down, both
  // exclusive. So (16, 13) is blue, while (17, 13) and (16, 14) are not.
  canvas.Brush().Color = clBlue;
  TRect rect{1, 1, 30, 20};
  canvas.DrawTextEx("OK", rect, 0);
  EXPECT_EQ(surface.Pixel(1, 1), 0x0000FFu);
  EXPECT_EQ(surface.Pixel(16, 13), 0x0000FFu);
  EXPECT_EQ(surface.Pixel(17, 13), White);
  EXPECT_EQ(surface.Pixel(16, 14), White);
}

TEST(CanvasText, GlyphsAreBlendedInTheTextColour) {
  Surface surface(40, 50, 0x000000);
  TCanvas canvas(surface);
  // A large glyph has both fully covered interior pixels and partly covered edges. Blending red
  // over black must yield values in the red channel only.
  canvas.Font().SetName("Arial");
  canvas.Font().SetHeight(-40);
  canvas.Font().SetColor(clRed);
  canvas.Brush().Style = bsClear;
  TRect rect{0, 0, 40, 50};
  canvas.DrawTextEx("I", rect, 0);
  bool full = false;
  bool partial = false;
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 40; ++x) {
      const std::uint32_t p = surface.Pixel(x, y);
      EXPECT_EQ(p & 0x00FFFF, 0u);  // only red
      full = full || p == 0xFF0000;
      partial = partial || (p != 0 && p != 0xFF0000);
    }
  }
  EXPECT_TRUE(full);
  EXPECT_TRUE(partial);
}

TEST(CanvasText, DoubleByteTextIsMeasuredByWholeCharacters) {
  TCanvas canvas;
  UseDialogFont(canvas);
  canvas.Font().SetCharset(128);
  // Handle creates the platform font through the given factory. Its advances give the expected
  // widths without depending on fixed numbers.
  PlatformFont& font = canvas.Font().Handle(
      [](const FontDescription& d) { return Platform::Current().Host().CreateFont(d); });
  // "ＭＳ" in Shift-JIS; its trail bytes alone would read "l" and "r".
  EXPECT_EQ(canvas.TextWidth("\x82\x6C\x82\x72"),
            font.Advance(U'\uFF2D') + font.Advance(U'\uFF33'));
  // Four ideographs wrap two to a line in a box just wider than two.
  const int two = 2 * font.Advance(U'\u65E5');
  // Two ideographs fit in two + 1 and a third does not. With no spaces, the four wrap between
  // whole characters onto two 13-pixel lines, height 26.
  TRect rect{0, 0, two + 1, 0};
  canvas.DrawTextEx("\x93\xFA\x96\x7B\x93\xFA\x96\x7B", rect, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(rect.Height(), 26);
}
