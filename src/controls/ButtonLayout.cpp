/*
 * Places rectangles by a nine-way alignment and holds the caption-layout settings of glyph
 * buttons. Every setter goes through StoreAndNotify, so only a real change reaches the owner's
 * Change. SkinAlignRect splits the alignment into a column band and a row band and positions each
 * axis with PlaceInBand. Assign copies the fields directly, and the button layout adds the arrow
 * settings to the glyph-text ones.
 */
#include "controls/ButtonLayout.h"

#include <algorithm>

namespace {

template <typename T>
void StoreAndNotify(TSkinObject& owner, T& field, T value) {
  if (field == value) return;
  field = value;
  owner.Change();
}

enum class TBand { Start, Middle, End };

// The enum counts left to right, then top to bottom, so the remainder by 3 is the column:
// agCenterRight (5) gives 5 % 3 = 2, the End band, and 5 / 3 = 1, the Middle row.
TBand HorizontalBand(TSkinAlignment alignment) {
  return static_cast<TBand>(alignment % 3);
}
TBand VerticalBand(TSkinAlignment alignment) {
  return static_cast<TBand>(alignment / 3);
}

int PlaceInBand(TBand band, int size, int boundsStart, int boundsEnd) {
  switch (band) {
    case TBand::Start:
      return boundsStart;
    case TBand::Middle:
      // Bounds 0 to 100 with size 30 give 0 + 70 / 2 = 35; a size larger than the bounds makes the
      // gap negative, and the division truncates it toward zero.
      return boundsStart + (boundsEnd - boundsStart - size) / 2;
    case TBand::End:
      return boundsEnd - size;
  }
  return boundsStart;
}

}  // namespace

TRect SkinAlignRect(TSkinAlignment alignment, const TRect& rect, const TRect& bounds) {
  int left = PlaceInBand(HorizontalBand(alignment), rect.Width(), bounds.Left, bounds.Right);
  int top = PlaceInBand(VerticalBand(alignment), rect.Height(), bounds.Top, bounds.Bottom);
  return Bounds(left, top, rect.Width(), rect.Height());
}

void TSkinGlyphTextLayout::SetAlignText2Glyph(TSkinTextArrange value) {
  StoreAndNotify(*this, AlignText2Glyph_, value);
}

void TSkinGlyphTextLayout::SetOffset(int index, std::int32_t value) {
  if (index == 0) {
    StoreAndNotify(*this, OffsetX_, value);
  } else if (index == 1) {
    StoreAndNotify(*this, OffsetY_, value);
  }
}

void TSkinGlyphTextLayout::SetSpacing(std::int32_t value) {
  StoreAndNotify(*this, Spacing_, value);
}

void TSkinGlyphTextLayout::SetAlignment(TSkinAlignment value) {
  StoreAndNotify(*this, Alignment_, value);
}

void TSkinGlyphTextLayout::CopyLayoutFields(const TSkinGlyphTextLayout& source) {
  AlignText2Glyph_ = source.AlignText2Glyph_;
  OffsetX_ = source.OffsetX_;
  OffsetY_ = source.OffsetY_;
  Spacing_ = source.Spacing_;
  Alignment_ = source.Alignment_;
}

void TSkinGlyphTextLayout::Assign(const TSkinObject* source) {
  if (source == this) return;
  auto* layout = dynamic_cast<const TSkinGlyphTextLayout*>(source);
  if (!layout) AssignError(source);
  CopyLayoutFields(*layout);
  Change();
}

TSkinButtonLayout::TSkinButtonLayout() {
  SetAlignment(agCenter);
}

void TSkinButtonLayout::SetArrow(bool value) {
  StoreAndNotify(*this, Arrow_, value);
}
void TSkinButtonLayout::SetArrowColor(TColor value) {
  StoreAndNotify(*this, ArrowColor_, value);
}
void TSkinButtonLayout::SetArrowIndent(std::int32_t value) {
  StoreAndNotify(*this, ArrowIndent_, value);
}
void TSkinButtonLayout::SetArrowPosition(TSkinArrowPosition value) {
  StoreAndNotify(*this, ArrowPosition_, value);
}
void TSkinButtonLayout::SetArrowSize(std::int32_t value) {
  // A value of 0 is stored as 2 and 15 as 10, and a clamped value equal to the stored one notifies
  // nothing.
  StoreAndNotify(*this, ArrowSize_, std::clamp(value, 2, 10));
}

void TSkinButtonLayout::Assign(const TSkinObject* source) {
  auto* layout = dynamic_cast<const TSkinButtonLayout*>(source);
  // A source of another type, or this object itself, goes to the base Assign, which ignores
  // self-assignment and takes only the glyph-text fields from a plain layout.
  if (!layout || source == this) {
    TSkinGlyphTextLayout::Assign(source);
    return;
  }
  // The arrow setters notify between BeginUpdate and EndUpdate(true), and a copied size still
  // passes through the clamp of SetArrowSize.
  BeginUpdate();
  CopyLayoutFields(*layout);
  SetArrow(layout->Arrow_);
  SetArrowColor(layout->ArrowColor_);
  SetArrowIndent(layout->ArrowIndent_);
  SetArrowPosition(layout->ArrowPosition_);
  SetArrowSize(layout->ArrowSize_);
  EndUpdate(true);
}
