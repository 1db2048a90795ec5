/*
 * Measures and draws captions with 3D effects through a TSkinTextDevice. SkinDrawTextAndGlyphExt
 * measures the text with SkinDrawTextCalcExt, arranges text and glyph into one block, aligns the
 * block in the bounds, then draws the text with SkinDrawTextExt and the glyph through its
 * callback. SkinDrawTextExt turns the effect style into a plan of coloured passes, each drawing
 * the whole text at an offset, or into a stroked outline for tdOutline. SkinEffectExtent gives the
 * extra size that measuring adds for the effect. Character spacing and clip are set on the device
 * before drawing and reset afterwards.
 */
#include "controls/TextEffects.h"

#include <algorithm>
#include <vector>

namespace {

// Placement of the caption and its glyph relative to the block that holds both.
struct TBlockLayout {
  int Width = 0;
  int Height = 0;
  TPoint Text;
  TPoint Glyph;
};

std::string TextToMeasure(const std::string& text, bool accelChar) {
  // An empty text, or a lone accelerator marker, is measured as a space so the extent keeps one
  // line's height.
  if (text.empty() || (accelChar && text == "&")) return " ";
  return text;
}

unsigned MeasureFlags(unsigned flags, bool multiLine, bool accelChar) {
  // DT_CALCRECT makes DrawTextEx measure instead of draw. Without accelerators, DT_NOPREFIX makes
  // "&" count as an ordinary character.
  unsigned result = flags | DT_CALCRECT | DT_EXPANDTABS;
  if (multiLine) result |= DT_WORDBREAK;
  if (!accelChar) result |= DT_NOPREFIX;
  return result;
}

bool IsSideBySide(TSkinTextArrange arrange) {
  // Relies on enum order: the side-by-side arrangements come first, ending at taRightTop.
  return arrange <= taRightTop;
}

// Text and glyph in a row (or a column), the smaller of the two centred across.
TBlockLayout ArrangeBlock(TSkinTextArrange arrange, TPoint text, TPoint glyph, int spacing,
                          bool hasGlyph) {
  TBlockLayout block;
  if (IsSideBySide(arrange)) {
    // Example for taLeft: text 40x12, glyph 16x16 and spacing 4 give a 60x16 block. textAcross is
    // (16-12)/2 = 2 and glyphAcross is 0, so Text is {0,2} and Glyph is {44,0}.
    block.Width = text.X + spacing + glyph.X;
    block.Height = std::max(text.Y, glyph.Y);
  } else {
    block.Width = std::max(text.X, glyph.X);
    block.Height = text.Y + spacing + glyph.Y;
  }
  // Without a glyph, both offsets stay zero and the text sits at the block's origin.
  if (!hasGlyph) return block;
  int textAcross = IsSideBySide(arrange) ? (block.Height - text.Y) / 2 : (block.Width - text.X) / 2;
  int glyphAcross =
      IsSideBySide(arrange) ? (block.Height - glyph.Y) / 2 : (block.Width - glyph.X) / 2;
  switch (arrange) {
    case taLeft:
    case taLeftTop:
      block.Text = {0, textAcross};
      // The Top and Left variants pin the glyph to the block's edge instead of centring it; the
      // text stays centred.
      block.Glyph = {text.X + spacing, arrange == taLeftTop ? 0 : glyphAcross};
      break;
    case taRight:
    case taRightTop:
      block.Glyph = {0, arrange == taRightTop ? 0 : glyphAcross};
      block.Text = {glyph.X + spacing, textAcross};
      break;
    case taTop:
    case taTopLeft:
      block.Text = {textAcross, 0};
      block.Glyph = {arrange == taTopLeft ? 0 : glyphAcross, text.Y + spacing};
      break;
    case taBottom:
    case taBottomLeft:
      block.Glyph = {arrange == taBottomLeft ? 0 : glyphAcross, 0};
      block.Text = {textAcross, glyph.Y + spacing};
      break;
  }
  return block;
}

TSkinTextGlyphRects ResultRects(const TRect& text, const TRect& glyph, TSkinDrawTextStyles styles) {
  // The focus area is empty unless a style asks for it. Later checks overwrite earlier ones, so
  // dtRectGlyphText wins over the other two.
  TSkinTextGlyphRects rects{text, glyph, TRect{}};
  if (styles.Contains(dtRectText)) rects[2] = text.Inflate(1, 1);
  if (styles.Contains(dtRectGlyph)) rects[2] = glyph;
  if (styles.Contains(dtRectGlyphText)) rects[2] = UnionRect(text, glyph).Inflate(1, 1);
  return rects;
}

// One drawing of the whole text: its colour and its position relative to the start.
struct TPass {
  TColor Color;
  TPoint At;
};

struct TEffectPlan {
  int Narrowing = 0;
  TPoint Start;  // where the working rectangle is moved before the passes
  std::vector<TPass> Passes;
};

std::uint8_t Channel(TColor color, int shift) {
  return static_cast<std::uint8_t>((static_cast<std::uint32_t>(color) >> shift) & 0xFF);
}

// Pass k of D of the enhanced extrusion fades from the light colour towards the shadow colour.
TColor ExtrudeEnhColor(TColor shadow, TColor light, int depth, int pass) {
  std::uint32_t result = 0;
  for (int shift : {0, 8, 16}) {
    int s = Channel(shadow, shift);
    int l = Channel(light, shift);
    // Example with shadow channel 0, light 200 and depth 4: passes 1 to 4 give 150, 100, 50 and 0,
    // so the last pass equals the shadow colour.
    int value = s + (depth - pass) * (l - s) / depth;
    // The mask keeps each channel to one byte, and the top byte of the result stays zero.
    result |= static_cast<std::uint32_t>(value & 0xFF) << shift;
  }
  return static_cast<TColor>(result);
}

struct TExtrusion {
  TPoint Start;
  TPoint Step;
};

// Start is the corner the passes begin from, and Step moves each pass towards the opposite corner.
// For toBottomRight with depth 3, start is (4,4) and the passes sit at (3,3), (2,2) and (1,1)
// absolute.
TExtrusion ExtrusionOf(TSkinThreeDOrientation orientation, int depth) {
  switch (orientation) {
    case toBottomLeft:
      return {{0, depth + 1}, {1, -1}};
    case toBottomRight:
      return {{depth + 1, depth + 1}, {-1, -1}};
    case toTopLeft:
      return {{0, 0}, {1, 1}};
    case toTopRight:
      return {{depth + 1, 0}, {-1, 1}};
  }
  // An unlisted orientation gives a zero start and step, so every pass lands on the start.
  return {};
}

TEffectPlan ExtrudePlan(const TSkin3DCaption& fx, TSkinThreeDStyle style, TColor main) {
  int depth = fx.ShadowDepth();
  TExtrusion extrusion = ExtrusionOf(fx.Orientation(), depth);
  TEffectPlan plan{0, extrusion.Start, {}};
  TPoint at;
  // With depth 0 the loop is skipped and only the main pass at (0,0) remains.
  for (int k = 1; k <= depth; ++k) {
    at = {extrusion.Step.X * k, extrusion.Step.Y * k};
    TColor color = style == tdExtrude
                       ? fx.ShadowColor()
                       : ExtrudeEnhColor(fx.ShadowColor(), fx.LightColor(), depth, k);
    plan.Passes.push_back({color, at});
  }
  // The main text goes last, at the same place as the final extrusion pass, and covers it.
  plan.Passes.push_back({main, at});
  return plan;
}

TEffectPlan EffectPlan(const TSkin3DCaption& fx, TSkinThreeDStyle style, TColor main) {
  // Passes are listed in drawing order, each over the ones before. Narrowing trims the right edge
  // by the effect's reach so wrapped text leaves room for the offsets.
  const int l = fx.LightDepth();
  const int d = fx.ShadowDepth();
  const TColor light = fx.LightColor();
  const TColor shadow = fx.ShadowColor();
  switch (style) {
    case tdNone:
    case tdOutline:
      return {0, {}, {{main, {0, 0}}}};
    case tdSunken:
      // Example with l = 1: sunken draws light at (1,1) and main on top at (0,0); raised swaps the
      // two places.
      return {l, {}, {{light, {l, l}}, {main, {0, 0}}}};
    case tdRaised:
      return {l, {}, {{light, {0, 0}}, {main, {l, l}}}};
    case tdSunkenShadow:
    case tdPColorSunken:
      // Example with l = 1 and d = 2: narrowing is 3, with shadow at (0,0), light at (3,3) and
      // main at (2,2).
      return {l + d, {}, {{shadow, {0, 0}}, {light, {l + d, l + d}}, {main, {d, d}}}};
    case tdRaisedShadow:
    case tdPColorRaised:
      return {l + d, {}, {{shadow, {l + d, l + d}}, {light, {0, 0}}, {main, {l, l}}}};
    case tdShadow:
      return {d, {}, {{shadow, {d, d}}, {main, {0, 0}}}};
    case tdExtrude:
    case tdExtrudeEnh:
      return ExtrudePlan(fx, style, main);
  }
  // An unknown style gives an empty plan, so nothing is drawn.
  return {};
}

bool DrawsEnabled(const TSkin3DCaption& fx, TSkinDrawTextStyles styles) {
  return styles.Contains(dtEnabled) || fx.DisabledStyle() == dsNone;
}

TSkinThreeDStyle StyleToDraw(const TSkin3DCaption& fx, TSkinDrawTextStyles styles) {
  if (DrawsEnabled(fx, styles)) return fx.Style();
  // Disabled text: ds3d is always sunken, dsAuto is sunken only with dt3DDisabled, and otherwise
  // the caption's own style is kept.
  bool sunken =
      fx.DisabledStyle() == ds3d || (fx.DisabledStyle() == dsAuto && styles.Contains(dt3DDisabled));
  return sunken ? tdSunken : fx.Style();
}

TColor MainColor(const TSkinTextDevice& device, const TSkin3DCaption& fx, TSkinThreeDStyle style,
                 TSkinDrawTextStyles styles) {
  // Disabled text is drawn in clGrayText whatever the style.
  if (!DrawsEnabled(fx, styles)) return clGrayText;
  bool brush = style == tdPColorSunken || style == tdPColorRaised;
  return brush ? device.BrushColor() : device.FontColor();
}

TRect WorkingRect(const TSkin3DCaption& fx, const TRect& rect) {
  TRect w = rect;
  // Only a TSkinFxCaption carries a position offset.
  if (auto* rotated = dynamic_cast<const TSkinFxCaption*>(&fx)) {
    w.Left += rotated->PosX();
    w.Top += rotated->PosY();
  }
  return w;
}

void DrawPasses(TSkinTextDevice& device, const std::string& text, TRect w, unsigned flags,
                const TEffectPlan& plan) {
  // Narrowed before moving, so the trim applies to the unmoved right edge.
  w.Right -= plan.Narrowing;
  w = w.Offset(plan.Start.X, plan.Start.Y);
  TPoint at;
  for (const TPass& pass : plan.Passes) {
    device.SetFontColor(pass.Color);
    // Pass offsets are relative to the start, so the rect moves only by the difference from the
    // previous pass.
    w = w.Offset(pass.At.X - at.X, pass.At.Y - at.Y);
    at = pass.At;
    // A copy for each pass, because DrawTextEx takes the rect by reference and may change it.
    TRect drawn = w;
    device.DrawTextEx(text, drawn, flags);
  }
}

void DrawOutline(TSkinTextDevice& device, const std::string& text, const TRect& w, unsigned flags,
                 int depth, TColor main) {
  device.SetFontColor(main);
  // The pen is depth pixels wide and shifted by half its width, so depth 3 moves the outline by 1.
  device.StrokeTextOutline(text, w.Offset(depth / 2, depth / 2), flags, depth, main);
}

}  // namespace

int SkinEffectExtent(const TSkin3DCaption* fx) {
  // Without an effect there is no extra extent.
  if (!fx) return 0;
  switch (fx->Style()) {
    case tdNone:
      return 0;
    case tdSunken:
    case tdRaised:
      return fx->LightDepth();
    case tdSunkenShadow:
    case tdRaisedShadow:
    case tdPColorSunken:
    case tdPColorRaised:
      return fx->LightDepth() + fx->ShadowDepth();
    case tdShadow:
    case tdOutline:
    case tdExtrude:
    case tdExtrudeEnh:
      return fx->ShadowDepth();
  }
  return 0;
}

TRect SkinDrawTextCalcExt(TSkinTextDevice& device, const std::string& text, TSkin3DCaption* fx,
                          const TRect& rect, bool multiLine, bool accelChar, int extraMargin,
                          unsigned flags) {
  auto* rotated = dynamic_cast<TSkinFxCaption*>(fx);
  // Mutates the caption: an unrotated one has its position reset, so WorkingRect adds no offset
  // later.
  if (rotated && rotated->Angle() == 0) rotated->SetPosXY(0, 0);
  const int tracing = fx ? fx->Tracing() : 0;
  // Tracing applies only for the measurement and is reset to 0 afterwards.
  if (tracing != 0) device.SetTextCharacterExtra(tracing);
  TRect extent = rect;
  device.DrawTextEx(TextToMeasure(text, accelChar), extent,
                    MeasureFlags(flags, multiLine, accelChar));
  if (tracing != 0) device.SetTextCharacterExtra(0);
  // Example: tdShadow with depth 2 and extraMargin 0 grows the extent by 2 + 2 = 4.
  const int grow = SkinEffectExtent(fx) + 2 * (extraMargin + 1);
  extent.Right += grow;
  extent.Bottom += grow;
  return extent;
}

void SkinDrawTextExt(TSkinTextDevice& device, const std::string& text, const TSkin3DCaption* fx,
                     const TRect& rect, unsigned flags, TSkinDrawTextStyles styles,
                     const TRect* clip) {
  // Returns before any device state is changed.
  if (text.empty() || rect.IsEmpty()) return;
  // Plain text, with no clip, brush or spacing change.
  if (!fx) {
    TRect drawn = rect;
    device.DrawTextEx(text, drawn, flags);
    return;
  }
  // Rotated captions are drawn unrotated: no caption of the launcher is ever rotated.
  const bool clipped = styles.Contains(dtClip);
  // The clip falls back to the drawing rect itself.
  if (clipped) device.SetClipRect(clip ? clip : &rect);
  const TSkinThreeDStyle style = StyleToDraw(*fx, styles);
  // Must come before SetBrushClear, because the PColor styles read the brush colour.
  const TColor main = MainColor(device, *fx, style, styles);
  const TRect w = WorkingRect(*fx, rect);
  if (fx->Tracing() != 0) device.SetTextCharacterExtra(fx->Tracing());
  device.SetBrushClear();
  if (style == tdOutline) {
    DrawOutline(device, text, w, flags, fx->ShadowDepth(), main);
  } else {
    DrawPasses(device, text, w, flags, EffectPlan(*fx, style, main));
  }
  if (fx->Tracing() != 0) device.SetTextCharacterExtra(0);
  if (clipped) device.SetClipRect(nullptr);
}

TSkinTextGlyphRects SkinDrawTextAndGlyphExt(TSkinTextDevice& device, const std::string& text,
                                            TSkin3DCaption* fx, const TRect& bounds,
                                            const TSkinGlyphImage& glyph,
                                            const TSkinGlyphTextLayout& layout, bool multiLine,
                                            bool accelChar, TSkinDrawTextStyles styles,
                                            unsigned flags) {
  const bool hasText = !text.empty();
  // With only one of text and glyph the spacing is zero, so no gap is added.
  const int spacing = hasText == glyph.Present() ? layout.Spacing() : 0;
  TRect t;
  if (hasText) {
    // Measured at the origin with the bounds' width as the line-break limit.
    t = SkinDrawTextCalcExt(device, text, fx, {0, 0, bounds.Width(), 0}, multiLine, accelChar, 0,
                            flags);
  }
  TRect g = glyph.Present() ? TRect{0, 0, glyph.Width, glyph.Height} : TRect{};
  // dtCalculate returns the sizes at the origin without drawing anything.
  if (styles.Contains(dtCalculate)) return ResultRects(t, g, styles);

  TBlockLayout block = ArrangeBlock(layout.AlignText2Glyph(), {t.Width(), t.Height()},
                                    {g.Width(), g.Height()}, spacing, glyph.Present());
  TRect blockRect{0, 0, block.Width, block.Height};
  // dtAutoSize places the block at the bounds' top-left; otherwise it is aligned within the
  // bounds.
  TPoint at = styles.Contains(dtAutoSize)
                  ? bounds.TopLeft()
                  : SkinAlignRect(layout.Alignment(), blockRect, bounds).TopLeft();
  // The +1 places the text inside the margin that measuring added (2 * (extraMargin + 1), with
  // extraMargin 0).
  t = Bounds(at.X + block.Text.X + 1, at.Y + block.Text.Y + 1, t.Width(), t.Height());
  g = Bounds(at.X + block.Glyph.X, at.Y + block.Glyph.Y, g.Width(), g.Height());

  device.SetBrushClear();
  unsigned drawFlags = flags | DT_WORDBREAK | DT_EXPANDTABS;
  // Only multi-line text takes the alignment's flags, so its lines align within the text rect.
  if (multiLine) drawFlags |= TSkinALIGNFLAGS[layout.Alignment()];
  t = t.Offset(layout.OffsetX(), layout.OffsetY());
  g = g.Offset(layout.OffsetX(), layout.OffsetY());
  SkinDrawTextExt(device, text, fx, t, drawFlags, styles);
  // A glyph without a Draw callback still reserves its place.
  if (glyph.Present() && glyph.Draw) glyph.Draw(g);
  return ResultRects(t, g, styles);
}
