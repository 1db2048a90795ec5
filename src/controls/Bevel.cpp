/*
 * Works out how many pixels a bevel's settings take off each side of a panel and keeps that in
 * BevelExtent_. Every setter goes through Store, which recomputes the extent and raises Change
 * only on a real change; Assign copies all settings, then recomputes and notifies once.
 */
#include "controls/Bevel.h"

namespace {

// Pixel width of a standard border: none is 0, the three single-line styles 1, every other style
// 2.
int FrameWidth(TSkinBorderStyle style) {
  switch (style) {
    case lsNone:
      return 0;
    case lsSingle:
    case lsSingleRaised:
    case lsSingleLowered:
      return 1;
    default:
      return 2;
  }
}

// An edge is its width, plus one pixel for the two frame styles; e.g. bvFrameRaised at width 2
// gives 3, bvRaised at width 2 gives 2.
int EdgeWidth(TSkinBevelStyle style, int width) {
  if (style == bvNone) return 0;
  return width + ((style == bvFrameLowered || style == bvFrameRaised) ? 1 : 0);
}

}  // namespace

template <typename T>
void TSkinBevel::Store(T& field, T value) {
  if (field == value) return;
  field = value;
  UpdateExtent();
  Change();
}

void TSkinBevel::UpdateExtent() {
  switch (Mode_) {
    case bmCustom:
      // A shadow counts only the inner width and the inner border; the outer edge and BorderWidth
      // are left out.
      if (StyleInner_ == bvShadow) {
        BevelExtent_ = WidthInner_ + BorderInnerWidth_;
      } else {
        // E.g. BorderWidth 3, BorderInnerWidth 1, outer bvRaised width 1, inner bvFrameLowered
        // width 2: 3 + 1 + 1 + 3 = 8.
        BevelExtent_ = BorderWidth_ + BorderInnerWidth_ + EdgeWidth(StyleOuter_, WidthOuter_) +
                       EdgeWidth(StyleInner_, WidthInner_);
      }
      break;
    case bmStandard:
      BevelExtent_ = FrameWidth(StandardStyle_) + BorderInnerWidth_;
      break;
    case bmEdge:
      // Any side in the set gives a 2-pixel edge, whichever sides and however many.
      BevelExtent_ = (BorderSides_ != 0 ? 2 : 0) + BorderInnerWidth_;
      break;
    case bmWindows:
      BevelExtent_ = 0;
      break;
  }
}

void TSkinBevel::SetMode(TSkinBevelMode value) {
  Store(Mode_, value);
}
void TSkinBevel::SetStandardStyle(TSkinBorderStyle value) {
  Store(StandardStyle_, value);
}
void TSkinBevel::SetStyleOuter(TSkinBevelStyle value) {
  Store(StyleOuter_, value);
}
void TSkinBevel::SetStyleInner(TSkinBevelStyle value) {
  Store(StyleInner_, value);
}
void TSkinBevel::SetWidthOuter(int value) {
  Store(WidthOuter_, value);
}
void TSkinBevel::SetWidthInner(int value) {
  Store(WidthInner_, value);
}
void TSkinBevel::SetBorderWidth(int value) {
  Store(BorderWidth_, value);
}
void TSkinBevel::SetBorderInnerWidth(int value) {
  Store(BorderInnerWidth_, value);
}
void TSkinBevel::SetBorderColor(TColor value) {
  Store(BorderColor_, value);
}
void TSkinBevel::SetLightColor(TColor value) {
  Store(LightColor_, value);
}
void TSkinBevel::SetShadowColor(TColor value) {
  Store(ShadowColor_, value);
}
void TSkinBevel::SetBorderSides(TSkinFrameSides value) {
  Store(BorderSides_, value);
}
void TSkinBevel::SetEdgeStyle(TSkinEdgeStyle value) {
  Store(EdgeStyle_, value);
}

void TSkinBevel::Assign(const TSkinObject* source) {
  if (source == this) return;
  auto* bevel = dynamic_cast<const TSkinBevel*>(source);
  if (!bevel) AssignError(source);
  // Fields are written directly rather than through Store, so Change fires once however many
  // differ; BevelExtent_ is recomputed, not copied.
  Mode_ = bevel->Mode_;
  StandardStyle_ = bevel->StandardStyle_;
  StyleOuter_ = bevel->StyleOuter_;
  StyleInner_ = bevel->StyleInner_;
  WidthOuter_ = bevel->WidthOuter_;
  WidthInner_ = bevel->WidthInner_;
  BorderWidth_ = bevel->BorderWidth_;
  BorderInnerWidth_ = bevel->BorderInnerWidth_;
  BorderColor_ = bevel->BorderColor_;
  LightColor_ = bevel->LightColor_;
  ShadowColor_ = bevel->ShadowColor_;
  BorderSides_ = bevel->BorderSides_;
  EdgeStyle_ = bevel->EdgeStyle_;
  UpdateExtent();
  Change();
}
