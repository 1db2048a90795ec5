/*
 * Tests text measuring, text and glyph placement, and 3D text effects against a
 * TRecordingTextDevice. The device records measured strings and flags, each drawn pass with its
 * colour, rectangle, flags and extra spacing, outlines, and clip changes. The tests' numbers
 * assume that the device measures any text as 100 by 22. SkinDrawTextCalcExt is checked for
 * extents and flags, SkinDrawTextAndGlyphExt for where text and glyph land, and SkinDrawTextExt
 * for the order, colour and offset of every effect pass. The last test draws on a real canvas to
 * show that an outline leaves the letter's inside unpainted.
 */
#include <gtest/gtest.h>

#include "controls/CanvasTextDevice.h"
#include "controls/RecordingTextDevice.h"
#include "controls/TextEffects.h"

namespace {

// The launcher's configuration: sunken shadow, depths 1, yellow light and navy shadow copies.
void MakeSunkenShadow(TSkinFxCaption& fx) {
  fx.SetStyle(tdSunkenShadow);
  fx.SetColor(0, clYellow);
  fx.SetColor(1, clNavy);
}

// One expected pass: the colour the device held when it drew, and the top-left corner of the
// pass's rectangle.
struct TPlacedPass {
  TColor Color;
  TPoint At;
};

void ExpectPasses(const TRecordingTextDevice& device, const std::vector<TPlacedPass>& expected) {
  // ASSERT stops the test on a count mismatch before Drawn is indexed past its end; after that,
  // passes are compared only by colour and corner.
  ASSERT_EQ(device.Drawn.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(device.Drawn[i].Color, expected[i].Color);
    EXPECT_EQ(device.Drawn[i].Rect.TopLeft(), expected[i].At);
  }
}

}  // namespace

TEST(TextMeasure, SunkenShadowAddsBothDepthsAndTheMargin) {
  TRecordingTextDevice device;
  TSkinFxCaption fx;
  MakeSunkenShadow(fx);
  // The right edge of 231 does not bound the result: the width is 100 plus depths 1 + 1 plus 2,
  // giving 104, and the height is 22 + 2 + 2 = 26.
  TRect extent = SkinDrawTextCalcExt(device, "Setup", &fx, {0, 0, 231, 0}, false, true, 0, 0);
  EXPECT_EQ(extent, (TRect{0, 0, 104, 26}));
  ASSERT_EQ(device.MeasureFlags.size(), 1u);
  // From the cases below, measuring always sets 0x400 and 0x40, adds 0x10 for multi-line and 0x800
  // when accelerators are not processed, and ors in the caller's flags.
  EXPECT_EQ(device.MeasureFlags[0], 0x440u);
}

TEST(TextMeasure, EffectExtentByStyle) {
  struct TCase {
    TSkinThreeDStyle Style;
    int Extent;  // light depth 2, shadow depth 3
  } cases[] = {
      {tdNone, 0},         {tdSunken, 2},       {tdRaised, 2},       {tdSunkenShadow, 5},
      {tdRaisedShadow, 5}, {tdPColorSunken, 5}, {tdPColorRaised, 5}, {tdShadow, 3},
      {tdOutline, 3},      {tdExtrude, 3},      {tdExtrudeEnh, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Style));
    TRecordingTextDevice device;
    TSkin3DCaption fx;
    fx.SetDepth(0, 2);
    fx.SetDepth(1, 3);
    fx.SetStyle(c.Style);
    TRect extent = SkinDrawTextCalcExt(device, "x", &fx, {5, 7, 50, 7}, false, true, 1, 0);
    // With the last-but-one argument at 1 the block grows by the style's extent plus 4: for
    // tdSunkenShadow, 100 + 5 + 4 = 109 wide, so right is 114.
    EXPECT_EQ(extent, (TRect{5, 7, 5 + 100 + c.Extent + 4, 7 + 22 + c.Extent + 4}));
  }
  TRecordingTextDevice device;
  // With no effect, only the 2 pixels are added: 102 by 24.
  EXPECT_EQ(SkinDrawTextCalcExt(device, "x", nullptr, {}, false, true, 0, 0),
            (TRect{0, 0, 102, 24}));
}

TEST(TextMeasure, FlagsFollowMultiLineAndAcceleratorProcessing) {
  struct TCase {
    bool MultiLine;
    bool AccelChar;
    unsigned Flags;
  } cases[] = {
      {false, true, 0x440 | DT_CENTER},
      {true, true, 0x450 | DT_CENTER},
      {false, false, 0xC40 | DT_CENTER},
      {true, false, 0xC50 | DT_CENTER},
  };
  for (const auto& c : cases) {
    TRecordingTextDevice device;
    SkinDrawTextCalcExt(device, "a", nullptr, {}, c.MultiLine, c.AccelChar, 0, DT_CENTER);
    ASSERT_EQ(device.MeasureFlags.size(), 1u);
    EXPECT_EQ(device.MeasureFlags[0], c.Flags);
  }
}

TEST(TextMeasure, EmptyTextAndALoneAmpersandMeasureAsASpace) {
  TRecordingTextDevice device;
  SkinDrawTextCalcExt(device, "", nullptr, {}, false, true, 0, 0);
  SkinDrawTextCalcExt(device, "&", nullptr, {}, false, true, 0, 0);
  SkinDrawTextCalcExt(device, "&", nullptr, {}, false, false, 0, 0);
  SkinDrawTextCalcExt(device, "&&", nullptr, {}, false, true, 0, 0);
  // Empty text, and a lone "&" when accelerators are processed, are measured as a space, so a
  // blank caption still gets a line's height; without accelerator processing "&" is measured as it
  // stands, and "&&" is left alone.
  EXPECT_EQ(device.Measured, (std::vector<std::string>{" ", " ", "&", "&&"}));
}

TEST(TextMeasure, TracingWidensOnlyTheMeasurement) {
  TRecordingTextDevice device;
  TSkinFxCaption fx;
  fx.SetTracing(3);
  SkinDrawTextCalcExt(device, "abc", &fx, {}, false, true, 0, 0);
  // Tracing reaches the measurement as extra spacing 3, and the device's own extra spacing ends at
  // 0, so later drawing is not widened.
  EXPECT_EQ(device.MeasureExtra, (std::vector<int>{3}));
  EXPECT_EQ(device.Extra, 0);
}

TEST(TextMeasure, UnrotatedMeasuringClearsTheStartOffsetSilently) {
  TRecordingTextDevice device;
  TSkinFxCaption fx;
  fx.SetPos(0, 4);
  fx.SetPos(1, 5);
  int changes = 0;
  fx.OnChange = [&](TSkinObject*) { ++changes; };
  SkinDrawTextCalcExt(device, "abc", &fx, {}, false, true, 0, 0);
  EXPECT_EQ(fx.PosX(), 0);
  EXPECT_EQ(fx.PosY(), 0);
  // The change counter proves that resetting the start offset raises no OnChange.
  EXPECT_EQ(changes, 0);
}

TEST(TextPlacement, WorkedExampleIdleAndPressed) {
  struct TCase {
    TRect Bounds;
    int Shift;
  } cases[] = {{{1, 1, 232, 23}, 0}, {{2, 2, 233, 24}, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Shift);
    TRecordingTextDevice device;
    device.Font = clWhite;
    TSkinFxCaption fx;
    MakeSunkenShadow(fx);
    TSkinButtonLayout layout;
    auto rects = SkinDrawTextAndGlyphExt(device, "&Setup", &fx, c.Bounds, {}, layout, false, true,
                                         {dtEnabled, dt3DDisabled}, 0);
    const int s = c.Shift;
    // Bounds 231 by 22 less the 104 by 26 block leaves offsets 63 and -2 (halved, truncated); add
    // the bounds' corner 1 and the one-pixel text shift to get 65 and 0. Pressed bounds move
    // everything by 1.
    EXPECT_EQ(rects[0], Bounds(65 + s, 0 + s, 104, 26));
    ExpectPasses(
        device,
        {{clNavy, {65 + s, 0 + s}}, {clYellow, {67 + s, 2 + s}}, {clWhite, {66 + s, 1 + s}}});
    for (const auto& drawing : device.Drawn) {
      EXPECT_EQ(drawing.Text, "&Setup");
      EXPECT_EQ(drawing.Flags, 0x50u);
      EXPECT_EQ(drawing.Rect.Width(), 102);  // narrowed by both depths
    }
    // The font colour is back to white once the coloured passes are done, and the brush ends
    // clear, so no pass paints a background.
    EXPECT_EQ(device.Font, clWhite);
    EXPECT_TRUE(device.BrushClear);
  }
}

TEST(TextPlacement, MultiLineAddsTheAlignmentFlagsAndOffsetsShiftTheText) {
  TRecordingTextDevice device;
  TSkinFxCaption fx;
  TSkinButtonLayout layout;
  layout.SetOffset(0, 3);
  layout.SetOffset(1, -4);
  layout.SetAlignment(agTopLeft);
  SkinDrawTextAndGlyphExt(device, "a", &fx, {10, 10, 300, 100}, {}, layout, true, true, {dtEnabled},
                          0);
  ASSERT_EQ(device.Drawn.size(), 1u);
  EXPECT_EQ(device.Drawn[0].Flags, 0x50u | TSkinALIGNFLAGS[agTopLeft]);
  // The corner 10 plus the one-pixel shift, then the layout offsets +3 and -4 move the text
  // directly.
  EXPECT_EQ(device.Drawn[0].Rect.TopLeft(), (TPoint{10 + 1 + 3, 10 + 1 - 4}));
  EXPECT_EQ(device.MeasureFlags[0], 0x450u);
}

TEST(TextPlacement, AutoSizeKeepsTheBlockAtTheTopLeft) {
  TRecordingTextDevice device;
  TSkinFxCaption fx;
  TSkinButtonLayout layout;
  auto rects = SkinDrawTextAndGlyphExt(device, "a", &fx, {20, 30, 400, 400}, {}, layout, false,
                                       true, {dtEnabled, dtAutoSize, dtRectText}, 0);
  // The block stays at the bounds' corner (20, 30) instead of being aligned; rects[0] is the 102
  // by 24 text one pixel in, and rects[2] covers the whole 104 by 26 block.
  EXPECT_EQ(rects[0], Bounds(21, 31, 102, 24));
  EXPECT_EQ(rects[2], Bounds(20, 30, 104, 26));
}

TEST(TextPlacement, GlyphArrangements) {
  // Text 102 by 24 (plain 100 by 22, no effect), glyph 16 by 40, spacing 2, block at (0, 0).
  struct TCase {
    TSkinTextArrange Arrange;
    TPoint Text;  // before the one-pixel text shift
    TPoint Glyph;
  } cases[] = {
      {taLeft, {0, 8}, {104, 0}},    {taLeftTop, {0, 8}, {104, 0}},   {taRight, {18, 8}, {0, 0}},
      {taRightTop, {18, 8}, {0, 0}}, {taTop, {0, 0}, {43, 26}},       {taTopLeft, {0, 0}, {0, 26}},
      {taBottom, {0, 42}, {43, 0}},  {taBottomLeft, {0, 42}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Arrange));
    TRecordingTextDevice device;
    TSkinButtonLayout layout;
    layout.SetAlignment(agTopLeft);
    layout.SetAlignText2Glyph(c.Arrange);
    TRect glyphAt;
    TSkinGlyphImage glyph{16, 40, [&](const TRect& where) { glyphAt = where; }};
    auto rects = SkinDrawTextAndGlyphExt(device, "a", nullptr, {0, 0, 500, 500}, glyph, layout,
                                         false, true, {dtEnabled}, 0);
    EXPECT_EQ(rects[0].TopLeft(), (TPoint{c.Text.X + 1, c.Text.Y + 1}));
    EXPECT_EQ(rects[1], Bounds(c.Glyph.X, c.Glyph.Y, 16, 40));
    // The glyph's draw callback gets the same rectangle the call reports in rects[1].
    EXPECT_EQ(glyphAt, rects[1]);
  }
}

TEST(TextPlacement, GlyphWithoutTextHasNoSpacing) {
  TRecordingTextDevice device;
  TSkinButtonLayout layout;
  layout.SetAlignment(agTopLeft);
  TSkinGlyphImage glyph{16, 16, nullptr};
  auto rects = SkinDrawTextAndGlyphExt(device, "", nullptr, {0, 0, 100, 100}, glyph, layout, false,
                                       true, {dtEnabled}, 0);
  // Empty text is neither measured nor drawn, so the glyph alone sits at the corner with no
  // spacing added.
  EXPECT_EQ(rects[1], Bounds(0, 0, 16, 16));
  EXPECT_TRUE(device.Drawn.empty());
  EXPECT_TRUE(device.Measured.empty());
}

// Each pass's rectangle is narrowed by the style's extent. Traced for tdRaisedShadow: shadow at
// +L+D (15, 25), light at the corner, font at +L (12, 22). The PColor styles draw their last pass
// in the brush colour instead of the font colour.
TEST(TextEffects, PassesOfEveryStyleInOrder) {
  const TColor light = 0x0000AA;
  const TColor shadow = 0x00BB00;
  const TColor font = 0xCC0000;
  const TColor brush = 0x123456;
  struct TCase {
    TSkinThreeDStyle Style;
    int Narrowing;
    std::vector<TPlacedPass> Passes;  // L = 2, D = 3, from a rectangle at (10, 20)
  } cases[] = {
      {tdNone, 0, {{font, {10, 20}}}},
      {tdSunken, 2, {{light, {12, 22}}, {font, {10, 20}}}},
      {tdRaised, 2, {{light, {10, 20}}, {font, {12, 22}}}},
      {tdSunkenShadow, 5, {{shadow, {10, 20}}, {light, {15, 25}}, {font, {13, 23}}}},
      {tdRaisedShadow, 5, {{shadow, {15, 25}}, {light, {10, 20}}, {font, {12, 22}}}},
      {tdPColorSunken, 5, {{shadow, {10, 20}}, {light, {15, 25}}, {brush, {13, 23}}}},
      {tdPColorRaised, 5, {{shadow, {15, 25}}, {light, {10, 20}}, {brush, {12, 22}}}},
      {tdShadow, 3, {{shadow, {13, 23}}, {font, {10, 20}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Style));
    TRecordingTextDevice device;
    device.Font = font;
    device.Brush = brush;
    TSkin3DCaption fx;
    fx.SetDepth(0, 2);
    fx.SetDepth(1, 3);
    fx.SetColor(0, light);
    fx.SetColor(1, shadow);
    fx.SetStyle(c.Style);
    SkinDrawTextExt(device, "abc", &fx, {10, 20, 110, 50}, DT_CENTER, {dtEnabled});
    ExpectPasses(device, c.Passes);
    for (const auto& drawing : device.Drawn) {
      EXPECT_EQ(drawing.Rect.Width(), 100 - c.Narrowing);
      EXPECT_EQ(drawing.Rect.Height(), 30);
      EXPECT_EQ(drawing.Flags, DT_CENTER);
    }
    // The device's font colour ends as the last pass's colour, which is the brush colour for the
    // PColor styles.
    EXPECT_EQ(device.Font, c.Passes.back().Color);
  }
}

TEST(TextEffects, ExtrusionStepsByOrientation) {
  struct TCase {
    TSkinThreeDOrientation Orientation;
    std::vector<TPoint> Positions;  // D = 2, from a rectangle at (0, 0)
  } cases[] = {
      {toBottomLeft, {{1, 2}, {2, 1}, {2, 1}}},
      {toBottomRight, {{2, 2}, {1, 1}, {1, 1}}},
      {toTopLeft, {{1, 1}, {2, 2}, {2, 2}}},
      {toTopRight, {{2, 1}, {1, 2}, {1, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Orientation));
    TRecordingTextDevice device;
    device.Font = clWhite;
    TSkin3DCaption fx;
    fx.SetDepth(1, 2);
    fx.SetColor(1, clNavy);
    fx.SetOrientation(c.Orientation);
    fx.SetStyle(tdExtrude);
    SkinDrawTextExt(device, "abc", &fx, {0, 0, 100, 30}, 0, {dtEnabled});
    ExpectPasses(device,
                 {{clNavy, c.Positions[0]}, {clNavy, c.Positions[1]}, {clWhite, c.Positions[2]}});
  }
}

TEST(TextEffects, EnhancedExtrusionFadesFromLightToShadow) {
  TRecordingTextDevice device;
  TSkin3DCaption fx;
  fx.SetDepth(1, 4);
  fx.SetColor(0, 0x000064);  // red 100
  fx.SetColor(1, 0x0A0000);  // blue 10
  fx.SetStyle(tdExtrudeEnh);
  SkinDrawTextExt(device, "abc", &fx, {0, 0, 100, 30}, 0, {dtEnabled});
  // Four graded copies, one per depth step, then the font pass.
  ASSERT_EQ(device.Drawn.size(), 5u);
  // Pass k: shadow + (4 - k) * (light - shadow) / 4 per channel, truncated.
  EXPECT_EQ(device.Drawn[0].Color, 0x03004B);  // red 75, blue 10 - 30/4 = 2.5 -> 3
  EXPECT_EQ(device.Drawn[1].Color, 0x050032);
  EXPECT_EQ(device.Drawn[2].Color, 0x080019);
  // The fourth copy has (4 - 4) of the light left, so it is the plain shadow colour.
  EXPECT_EQ(device.Drawn[3].Color, 0x0A0000);
}

TEST(TextEffects, OutlineStrokesTheTextWithoutFillingIt) {
  TRecordingTextDevice device;
  device.Font = clRed;
  TSkin3DCaption fx;
  fx.SetDepth(1, 3);
  fx.SetStyle(tdOutline);
  SkinDrawTextExt(device, "abc", &fx, {0, 0, 100, 30}, 0, {dtEnabled});
  EXPECT_TRUE(device.Drawn.empty());
  ASSERT_EQ(device.Outlines.size(), 1u);
  // The outline goes to Outlines, not Drawn, and starts at D div 2 = 1 in from the corner.
  EXPECT_EQ(device.Outlines[0].Rect.TopLeft(), (TPoint{1, 1}));
  EXPECT_EQ(device.Outlines[0].Extra, 3);  // the pen width
  EXPECT_EQ(device.Outlines[0].Color, clRed);
}

TEST(TextEffects, DisabledLook) {
  struct TCase {
    TSkinDisabledStyle Disabled;
    TSkinDrawTextStyles Styles;
    // The text pass turns clGrayText when disabled, except with dsNone, which keeps the white
    // font; the copy takes the light colour (yellow) for ds3d, or for dsAuto with dt3DDisabled,
    // and otherwise the shadow colour (navy).
    std::vector<TPlacedPass> Passes;  // configured tdShadow, L = D = 1
  } cases[] = {
      {dsAuto, {dtDisabled, dt3DDisabled}, {{clYellow, {1, 1}}, {clGrayText, {0, 0}}}},
      {dsAuto, {dtDisabled}, {{clNavy, {1, 1}}, {clGrayText, {0, 0}}}},
      {ds3d, {dtDisabled}, {{clYellow, {1, 1}}, {clGrayText, {0, 0}}}},
      {dsStandard, {dtDisabled, dt3DDisabled}, {{clNavy, {1, 1}}, {clGrayText, {0, 0}}}},
      {dsNone, {dtDisabled, dt3DDisabled}, {{clNavy, {1, 1}}, {clWhite, {0, 0}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Disabled));
    TRecordingTextDevice device;
    device.Font = clWhite;
    TSkinFxCaption fx;
    fx.SetColor(0, clYellow);
    fx.SetColor(1, clNavy);
    fx.SetStyle(tdShadow);
    fx.SetDisabledStyle(c.Disabled);
    SkinDrawTextExt(device, "abc", &fx, {0, 0, 100, 30}, 0, c.Styles);
    ExpectPasses(device, c.Passes);
  }
}

TEST(TextEffects, NothingIsDrawnForAnEmptyTextOrRectangle) {
  TRecordingTextDevice device;
  TSkinFxCaption fx;
  SkinDrawTextExt(device, "", &fx, {0, 0, 10, 10}, 0, {dtEnabled});
  SkinDrawTextExt(device, "a", &fx, {0, 0, 0, 10}, 0, {dtEnabled});
  SkinDrawTextExt(device, "a", &fx, {0, 0, 10, 0}, 0, {dtEnabled});
  // Empty text, zero width and zero height each draw nothing.
  EXPECT_TRUE(device.Drawn.empty());
}

TEST(TextEffects, WithoutAnEffectTheTextIsDrawnOnceInTheFontColour) {
  TRecordingTextDevice device;
  device.Font = clMaroon;
  SkinDrawText(device, "abc", nullptr, {3, 4, 50, 60}, DT_RIGHT);
  ExpectPasses(device, {{clMaroon, {3, 4}}});
  // Without an effect the caller's flags reach the device unchanged.
  EXPECT_EQ(device.Drawn[0].Flags, DT_RIGHT);
}

TEST(TextEffects, ClipTracingAndStartOffset) {
  TRecordingTextDevice device;
  TSkinFxCaption fx;
  fx.SetTracing(2);
  fx.SetPos(0, 5);
  fx.SetPos(1, 6);
  const TRect clip{1, 2, 3, 4};
  SkinDrawTextExt(device, "abc", &fx, {10, 10, 100, 40}, 0, {dtEnabled, dtClip}, &clip);
  ASSERT_EQ(device.Drawn.size(), 1u);
  // The start offset (5, 6) moves only the left and top edges; tracing 2 is applied to this pass
  // alone, and the device's spacing is back to 0 afterwards.
  EXPECT_EQ(device.Drawn[0].Rect, (TRect{15, 16, 100, 40}));
  EXPECT_EQ(device.Drawn[0].Extra, 2);
  EXPECT_EQ(device.Extra, 0);
  // With a clip rectangle given, the clip is set to it; without one, dtClip clips to the text
  // rectangle. Both histories end with the same {-1, -1, -1, -1} entry.
  EXPECT_EQ(device.ClipHistory, (std::vector<TRect>{clip, {-1, -1, -1, -1}}));

  TRecordingTextDevice unclipped;
  SkinDrawTextExt(unclipped, "abc", &fx, {10, 10, 100, 40}, 0, {dtEnabled, dtClip});
  EXPECT_EQ(unclipped.ClipHistory, (std::vector<TRect>{{10, 10, 100, 40}, {-1, -1, -1, -1}}));
}

TEST(TextEffects, OutlineOnACanvasLeavesTheLettersUnfilled) {
  Surface plain(80, 80, 0xFFFFFF);
  Surface outlined(80, 80, 0xFFFFFF);
  for (Surface* surface : {&plain, &outlined}) {
    TCanvas canvas(*surface);
    canvas.Font().SetName("Times New Roman");
    canvas.Font().SetHeight(-60);
    canvas.Font().SetStyle({fsBold});
    canvas.Font().SetColor(clBlack);
    TSkinCanvasTextDevice device(canvas);
    TSkin3DCaption fx;
    fx.SetDepth(1, 2);
    fx.SetStyle(surface == &outlined ? tdOutline : tdNone);
    // The plain text stands where the outline's path does: D div 2 to the right and down.
    const TRect rect = surface == &outlined ? TRect{0, 0, 80, 80} : TRect{1, 1, 81, 81};
    SkinDrawTextExt(device, "I", &fx, rect, 0, {dtEnabled});
  }
  // True only where the plain letter is black across the whole 7 by 7 square around (x, y), so
  // outline stroke width and antialiasing at the edges are kept out of the check.
  auto deepInside = [&](int x, int y) {
    for (int dy = -3; dy <= 3; ++dy) {
      for (int dx = -3; dx <= 3; ++dx) {
        if (plain.Pixel(x + dx, y + dy) != 0) return false;
      }
    }
    return true;
  };
  int interior = 0, stroked = 0;
  // The 3-pixel margin keeps every neighbourhood inside the 80 by 80 surfaces.
  for (int y = 3; y < 77; ++y) {
    for (int x = 3; x < 77; ++x) {
      if (deepInside(x, y)) {
        ++interior;
        EXPECT_EQ(outlined.Pixel(x, y), 0xFFFFFFu) << x << "," << y;
      }
      if (outlined.Pixel(x, y) == 0) ++stroked;
    }
  }
  // Both counts must be positive, so the test cannot pass with no letter drawn or no stroke made.
  EXPECT_GT(interior, 0);
  EXPECT_GT(stroked, 0);
}
