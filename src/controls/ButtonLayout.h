#pragma once

#include <array>
#include <cstdint>

#include "base/Geometry.h"
#include "controls/SkinObject.h"
#include "graphics/Color.h"

enum TSkinAlignment : std::uint8_t {
  agTopLeft,
  agTopCenter,
  agTopRight,
  agCenterLeft,
  agCenter,
  agCenterRight,
  agBottomLeft,
  agBottomCenter,
  agBottomRight
};

// Where the text stands relative to a glyph.
enum TSkinTextArrange : std::uint8_t {
  taLeft,
  taLeftTop,
  taRight,
  taRightTop,
  taTop,
  taTopLeft,
  taBottom,
  taBottomLeft
};

enum TSkinArrowPosition : std::uint8_t { apRightText, apLeftText, apRightGlyph, apLeftGlyph };

// The text-drawing flags that align lines inside a rectangle, for each alignment.
inline constexpr std::array<unsigned, 9> TSkinALIGNFLAGS = {0x0, 0x1, 0x2, 0x4, 0x5,
                                                            0x6, 0x8, 0x9, 0xA};

// rect, keeping its size, placed inside bounds by alignment (centring rounds toward zero).
TRect SkinAlignRect(TSkinAlignment alignment, const TRect& rect, const TRect& bounds);

// Where a caption and its glyph stand inside a face.
class TSkinGlyphTextLayout : public TSkinObject {
 public:
  const char* ClassName() const override { return "TSkinGlyphTextLayout"; }

  TSkinTextArrange AlignText2Glyph() const { return AlignText2Glyph_; }
  std::int32_t OffsetX() const { return OffsetX_; }
  std::int32_t OffsetY() const { return OffsetY_; }
  std::int32_t Spacing() const { return Spacing_; }
  TSkinAlignment Alignment() const { return Alignment_; }

  void SetAlignText2Glyph(TSkinTextArrange value);
  // Index 0 is OffsetX, 1 OffsetY.
  void SetOffset(int index, std::int32_t value);
  void SetSpacing(std::int32_t value);
  void SetAlignment(TSkinAlignment value);

  void Assign(const TSkinObject* source) override;

 protected:
  void CopyLayoutFields(const TSkinGlyphTextLayout& source);

 private:
  TSkinTextArrange AlignText2Glyph_ = taRight;
  std::int32_t OffsetX_ = 0;
  std::int32_t OffsetY_ = 0;
  std::int32_t Spacing_ = 2;
  TSkinAlignment Alignment_ = agTopLeft;
};

// A button's caption layout: centred by default, with the (never shown) drop-down arrow.
class TSkinButtonLayout : public TSkinGlyphTextLayout {
 public:
  TSkinButtonLayout();
  const char* ClassName() const override { return "TSkinButtonLayout"; }

  bool Arrow() const { return Arrow_; }
  TColor ArrowColor() const { return ArrowColor_; }
  std::int32_t ArrowIndent() const { return ArrowIndent_; }
  TSkinArrowPosition ArrowPosition() const { return ArrowPosition_; }
  std::int32_t ArrowSize() const { return ArrowSize_; }

  void SetArrow(bool value);
  void SetArrowColor(TColor value);
  void SetArrowIndent(std::int32_t value);
  void SetArrowPosition(TSkinArrowPosition value);
  // Kept within 2 to 10.
  void SetArrowSize(std::int32_t value);

  void Assign(const TSkinObject* source) override;

 private:
  bool Arrow_ = false;
  TColor ArrowColor_ = clBlack;
  std::int32_t ArrowIndent_ = 3;
  TSkinArrowPosition ArrowPosition_ = apRightText;
  std::int32_t ArrowSize_ = 3;
};
