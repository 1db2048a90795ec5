/*
 * Tests the settings objects that skinned controls watch through OnChange. These are the caption
 * effects TSkin3DCaption and TSkinFxCaption and the layouts TSkinGlyphTextLayout and
 * TSkinButtonLayout. The tests cover defaults, the rule that only a real change notifies, and the
 * update lock that holds notifications back. They also cover Assign: it copies what the two
 * classes share, notifies once, and throws EConvertError for an unrelated or null source without
 * touching the target. The last tests pin how SkinAlignRect places a block for each of the nine
 * alignments and the flag table behind them.
 */
#include <gtest/gtest.h>

#include "base/Exception.h"
#include "controls/ButtonLayout.h"
#include "controls/FxCaption.h"

namespace {

// Counts the notifications of one settings object.
struct TChangeCounter {
  int Count = 0;
  TSkinObject* LastSender = nullptr;
  void Attach(TSkinObject& object) {
    // Replaces any OnChange handler already set. The lambda captures this, so the counter must
    // stay alive while the object can still notify.
    object.OnChange = [this](TSkinObject* sender) {
      ++Count;
      LastSender = sender;
    };
  }
};

}  // namespace

TEST(SkinObject, ChangeIsHeldBackWhileUpdatesAreLocked) {
  TSkinFxCaption fx;
  TChangeCounter changes;
  changes.Attach(fx);
  fx.BeginUpdate();
  fx.SetStyle(tdRaised);
  fx.SetTracing(3);
  EXPECT_EQ(changes.Count, 0);
  // Ending the lock with false drops the held change. Ending it with true notifies once, with the
  // object itself as sender, even if no setter ran while the lock was held.
  fx.EndUpdate(false);
  EXPECT_EQ(changes.Count, 0);
  fx.BeginUpdate();
  fx.EndUpdate(true);
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(changes.LastSender, &fx);
  // Calling GetChange directly notifies at once when no lock is held.
  fx.GetChange(nullptr);
  EXPECT_EQ(changes.Count, 2);
}

TEST(FxCaption, Defaults) {
  TSkinFxCaption fx;
  EXPECT_EQ(fx.DisabledStyle(), dsAuto);
  EXPECT_EQ(fx.LightDepth(), 1);
  EXPECT_EQ(fx.ShadowDepth(), 1);
  EXPECT_EQ(fx.LightColor(), static_cast<TColor>(0x80000014));
  EXPECT_EQ(fx.ShadowColor(), static_cast<TColor>(0x80000010));
  EXPECT_EQ(fx.Style(), tdNone);
  EXPECT_EQ(fx.Orientation(), toTopLeft);
  EXPECT_EQ(fx.Tracing(), 0);
  EXPECT_EQ(fx.Angle(), 0);
  EXPECT_EQ(fx.PosX(), 0);
  EXPECT_EQ(fx.PosY(), 0);
  EXPECT_FALSE(fx.UpdateLock());
}

TEST(FxCaption, IndexedSettersChangeOnlyTheirTwin) {
  struct TCase {
    int Index;
    TColor ExpectedLight;
    TColor ExpectedShadow;
    int ExpectedLightDepth;
    int ExpectedShadowDepth;
    // Index 0 is the light twin and index 1 the shadow twin. Any other index stores nothing, but
    // each setter call still notifies once.
    int ExpectedChanges;  // setting colour and depth once each
  } cases[] = {
      {0, clRed, clBtnShadow, 5, 1, 2},
      {1, clBtnHighlight, clRed, 1, 5, 2},
      {2, clBtnHighlight, clBtnShadow, 1, 1, 2},  // stores nothing, still notifies
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Index);
    TSkinFxCaption fx;
    TChangeCounter changes;
    changes.Attach(fx);
    fx.SetColor(c.Index, clRed);
    fx.SetDepth(c.Index, 5);
    EXPECT_EQ(fx.LightColor(), c.ExpectedLight);
    EXPECT_EQ(fx.ShadowColor(), c.ExpectedShadow);
    EXPECT_EQ(fx.LightDepth(), c.ExpectedLightDepth);
    EXPECT_EQ(fx.ShadowDepth(), c.ExpectedShadowDepth);
    EXPECT_EQ(changes.Count, c.ExpectedChanges);
  }
}

// Each value here equals the default checked in Defaults, so every setter finds nothing to change.
TEST(FxCaption, SettingTheStoredValueNotifiesNobody) {
  TSkinFxCaption fx;
  TChangeCounter changes;
  changes.Attach(fx);
  fx.SetColor(0, clBtnHighlight);
  fx.SetColor(1, clBtnShadow);
  fx.SetDepth(0, 1);
  fx.SetDepth(1, 1);
  fx.SetStyle(tdNone);
  fx.SetOrientation(toTopLeft);
  fx.SetDisabledStyle(dsAuto);
  fx.SetTracing(0);
  fx.SetAngle(0);
  fx.SetPos(0, 0);
  fx.SetPos(1, 0);
  EXPECT_EQ(changes.Count, 0);
}

TEST(FxCaption, AngleOf360IsStoredAsZero) {
  TSkinFxCaption fx;
  fx.SetAngle(90);
  TChangeCounter changes;
  changes.Attach(fx);
  // 360 is normalised to 0. Because the stored value was 90, this still counts as one change.
  fx.SetAngle(360);
  EXPECT_EQ(fx.Angle(), 0);
  EXPECT_EQ(changes.Count, 1);
}

TEST(FxCaption, SetPosNotifiesButSetPosXYNever) {
  TSkinFxCaption fx;
  TChangeCounter changes;
  changes.Attach(fx);
  fx.SetPos(0, 4);
  fx.SetPos(1, 6);
  EXPECT_EQ(changes.Count, 2);
  // SetPosXY writes both coordinates without notifying and leaves the update lock released.
  fx.SetPosXY(7, 8);
  EXPECT_EQ(fx.PosX(), 7);
  EXPECT_EQ(fx.PosY(), 8);
  EXPECT_EQ(changes.Count, 2);
  EXPECT_FALSE(fx.UpdateLock());
}

TEST(FxCaption, AssignFromAnEffectKeepsTheOwnOrientation) {
  TSkinFxCaption source;
  source.SetDisabledStyle(ds3d);
  source.SetDepth(0, 2);
  source.SetDepth(1, 3);
  source.SetColor(0, clYellow);
  source.SetColor(1, clNavy);
  source.SetStyle(tdSunkenShadow);
  source.SetOrientation(toBottomRight);
  source.SetTracing(2);
  source.SetAngle(45);
  source.SetPos(0, 5);
  source.SetPos(1, 6);
  TSkinFxCaption target;
  target.SetOrientation(toTopRight);
  TChangeCounter changes;
  changes.Attach(target);
  // Assign sets many fields but sends a single notification. Orientation is the one field it
  // leaves alone.
  target.Assign(&source);
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(target.DisabledStyle(), ds3d);
  EXPECT_EQ(target.LightDepth(), 2);
  EXPECT_EQ(target.ShadowDepth(), 3);
  EXPECT_EQ(target.LightColor(), clYellow);
  EXPECT_EQ(target.ShadowColor(), clNavy);
  EXPECT_EQ(target.Style(), tdSunkenShadow);
  EXPECT_EQ(target.Tracing(), 2);
  EXPECT_EQ(target.Angle(), 45);
  EXPECT_EQ(target.PosX(), 5);
  EXPECT_EQ(target.PosY(), 6);
  EXPECT_EQ(target.Orientation(), toTopRight);
}

TEST(FxCaption, AssignFromAPlainEffectKeepsAngleAndPositions) {
  TSkin3DCaption source;
  source.SetStyle(tdRaised);
  source.SetColor(1, clGreen);
  TSkinFxCaption target;
  target.SetAngle(30);
  target.SetPos(0, 3);
  TChangeCounter changes;
  changes.Attach(target);
  // A plain 3D caption has no angle or positions, so the target keeps its own values for these and
  // takes only the shared fields.
  target.Assign(&source);
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(target.Style(), tdRaised);
  EXPECT_EQ(target.ShadowColor(), clGreen);
  EXPECT_EQ(target.Angle(), 30);
  EXPECT_EQ(target.PosX(), 3);
}

TEST(FxCaption, AssignToItselfDoesNothing) {
  TSkinFxCaption fx;
  TChangeCounter changes;
  changes.Attach(fx);
  fx.Assign(&fx);
  EXPECT_EQ(changes.Count, 0);
}

TEST(FxCaption, AssignFromAnUnrelatedObjectFailsAndChangesNothing) {
  struct TCase {
    const TSkinObject* Source;
    const char* Message;
  };
  TSkinButtonLayout layout;
  // The message names the source class, or "nil" for a null pointer, and then the target class.
  TCase cases[] = {{&layout, "Cannot assign a TSkinButtonLayout to a TSkinFxCaption"},
                   {nullptr, "Cannot assign a nil to a TSkinFxCaption"}};
  for (const auto& c : cases) {
    TSkinFxCaption target;
    target.SetStyle(tdShadow);
    TChangeCounter changes;
    changes.Attach(target);
    try {
      target.Assign(c.Source);
      FAIL() << "no error";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), c.Message);
    }
    EXPECT_EQ(target.Style(), tdShadow);
    EXPECT_EQ(changes.Count, 0);
  }
  TSkin3DCaption plain;
  try {
    plain.Assign(&layout);
    FAIL() << "no error";
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message(), "Cannot assign a TSkinButtonLayout to a TSkin3DCaption");
  }
}

TEST(ButtonLayout, DefaultsAreCentredWithTheTextRightOfTheGlyph) {
  TSkinButtonLayout layout;
  EXPECT_EQ(layout.Alignment(), agCenter);
  EXPECT_EQ(layout.AlignText2Glyph(), taRight);
  EXPECT_EQ(layout.OffsetX(), 0);
  EXPECT_EQ(layout.OffsetY(), 0);
  EXPECT_EQ(layout.Spacing(), 2);
  EXPECT_FALSE(layout.Arrow());
  EXPECT_EQ(layout.ArrowColor(), clBlack);
  EXPECT_EQ(layout.ArrowIndent(), 3);
  EXPECT_EQ(layout.ArrowPosition(), apRightText);
  EXPECT_EQ(layout.ArrowSize(), 3);
  TSkinGlyphTextLayout plain;
  EXPECT_EQ(plain.Alignment(), agTopLeft);
}

TEST(ButtonLayout, AssignNotifiesOnce) {
  TSkinButtonLayout source;
  source.SetAlignment(agBottomRight);
  source.SetOffset(0, 4);
  source.SetOffset(1, -2);
  source.SetSpacing(7);
  source.SetAlignText2Glyph(taBottom);
  source.SetArrow(true);
  source.SetArrowSize(12);
  TSkinButtonLayout target;
  TChangeCounter changes;
  changes.Attach(target);
  target.Assign(&source);
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(target.Alignment(), agBottomRight);
  EXPECT_EQ(target.OffsetX(), 4);
  EXPECT_EQ(target.OffsetY(), -2);
  EXPECT_EQ(target.Spacing(), 7);
  EXPECT_EQ(target.AlignText2Glyph(), taBottom);
  EXPECT_TRUE(target.Arrow());
  // The source was given 12, yet 10 arrives here.
  EXPECT_EQ(target.ArrowSize(), 10);

  TSkinGlyphTextLayout plain;
  TChangeCounter plainChanges;
  plainChanges.Attach(plain);
  // The base layout accepts a derived button layout and copies what they share, but it rejects a
  // caption effect.
  plain.Assign(&source);
  EXPECT_EQ(plainChanges.Count, 1);
  EXPECT_EQ(plain.Spacing(), 7);
  TSkinFxCaption fx;
  EXPECT_THROW(plain.Assign(&fx), EConvertError);
}

TEST(ButtonLayout, AlignRectKeepsTheSizeInsideTheBounds) {
  // Bounds are 231 by 22 and the block is 104 by 26. Centred horizontally: 1 + (231-104) div 2 =
  // 64. Right-aligned: 232 - 104 = 128. The block is taller than the bounds, so centring
  // vertically gives 1 + (22-26) div 2 = -1 and bottom alignment gives 23 - 26 = -3. The block
  // keeps its size and pokes out above the top.
  const TRect bounds{1, 1, 232, 23};  // 231 by 22
  const TRect block{0, 0, 104, 26};
  struct TCase {
    TSkinAlignment Alignment;
    TPoint TopLeft;
  } cases[] = {
      {agTopLeft, {1, 1}},     {agTopCenter, {64, 1}},     {agTopRight, {128, 1}},
      {agCenterLeft, {1, -1}}, {agCenter, {64, -1}},       {agCenterRight, {128, -1}},
      {agBottomLeft, {1, -3}}, {agBottomCenter, {64, -3}}, {agBottomRight, {128, -3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Alignment));
    TRect placed = SkinAlignRect(c.Alignment, block, bounds);
    EXPECT_EQ(placed, Bounds(c.TopLeft.X, c.TopLeft.Y, 104, 26));
  }
}

TEST(ButtonLayout, AlignFlagsCombineHorizontalAndVertical) {
  // Entry i combines a horizontal value of i mod 3 in the low two bits with a vertical value of i
  // div 3, shifted left by two. For example i = 5 gives 1 | 4 = 5.
  const unsigned expected[] = {0x0, 0x1, 0x2, 0x4, 0x5, 0x6, 0x8, 0x9, 0xA};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(TSkinALIGNFLAGS[i], expected[i]);
}
