/*
 * Declares the bevel modes and styles and TSkinBevel, a settings object whose getters read plain
 * fields and whose setters go through Store. BevelExtent is its one derived value, cached and
 * refreshed on each change; the mode picks which of the other fields feed it.
 */
#pragma once

#include <cstdint>

#include "controls/SkinObject.h"
#include "graphics/Color.h"

// bmWindows contributes no extent; the other three modes each have their own formula in
// UpdateExtent.
enum TSkinBevelMode : std::uint8_t { bmCustom, bmStandard, bmEdge, bmWindows };
enum TSkinBorderStyle : std::uint8_t {
  lsNone,
  lsSingle,
  lsLowered,
  lsRaised,
  lsRaisedspb,
  lsLoweredspb,
  lsRaisedExt,
  lsLoweredExt,
  lsFrameInset,
  lsFrameOffset,
  lsWindowBorder,
  lsSingleRaised,
  lsSingleLowered,
  lsDoubleRaised,
  lsDoubleLowered
};
enum TSkinBevelStyle : std::uint8_t {
  bvNone,
  bvLowered,
  bvRaised,
  bvFrameLowered,
  bvFrameRaised,
  bvNormal,
  bvShadow
};
enum TSkinEdgeStyle : std::uint8_t {
  etRaisedInner,
  etRaisedOuter,
  etSunkenInner,
  etSunkenOuter,
  etBump,
  etEtched,
  etRaised,
  etSunken
};
enum TSkinFrameSide : std::uint8_t { fsBottom, fsLeft, fsRight, fsTop };

// A set of frame sides, one bit per member.
using TSkinFrameSides = std::uint8_t;
// The low four bits, as many as there are TSkinFrameSide values; the extent only tests whether the
// set is non-zero.
inline constexpr TSkinFrameSides AllFrameSides = 0x0F;

// The frame settings of a panel and the width they take off its sides.
class TSkinBevel : public TSkinObject {
 public:
  const char* ClassName() const override { return "TSkinBevel"; }

  TSkinBevelMode Mode() const { return Mode_; }
  TSkinBorderStyle StandardStyle() const { return StandardStyle_; }
  TSkinBevelStyle StyleOuter() const { return StyleOuter_; }
  TSkinBevelStyle StyleInner() const { return StyleInner_; }
  int WidthOuter() const { return WidthOuter_; }
  int WidthInner() const { return WidthInner_; }
  int BorderWidth() const { return BorderWidth_; }
  int BorderInnerWidth() const { return BorderInnerWidth_; }
  TColor BorderColor() const { return BorderColor_; }
  TColor LightColor() const { return LightColor_; }
  TColor ShadowColor() const { return ShadowColor_; }
  TSkinFrameSides BorderSides() const { return BorderSides_; }
  TSkinEdgeStyle EdgeStyle() const { return EdgeStyle_; }
  // The width in pixels of the whole frame on each side.
  int BevelExtent() const { return BevelExtent_; }

  void SetMode(TSkinBevelMode value);
  void SetStandardStyle(TSkinBorderStyle value);
  void SetStyleOuter(TSkinBevelStyle value);
  void SetStyleInner(TSkinBevelStyle value);
  void SetWidthOuter(int value);
  void SetWidthInner(int value);
  void SetBorderWidth(int value);
  void SetBorderInnerWidth(int value);
  void SetBorderColor(TColor value);
  void SetLightColor(TColor value);
  void SetShadowColor(TColor value);
  void SetBorderSides(TSkinFrameSides value);
  void SetEdgeStyle(TSkinEdgeStyle value);

  void Assign(const TSkinObject* source) override;

 private:
  template <typename T>
  void Store(T& field, T value);
  void UpdateExtent();

  // The defaults (bmCustom, both styles bvNone, both border widths 0) compute to an extent of 0,
  // matching BevelExtent_'s initial value although nothing calls UpdateExtent at construction.
  TSkinBevelMode Mode_ = bmCustom;
  TSkinBorderStyle StandardStyle_ = lsSingleLowered;
  TSkinBevelStyle StyleOuter_ = bvNone;
  TSkinBevelStyle StyleInner_ = bvNone;
  // Counted in the extent only while the matching style is not bvNone.
  int WidthOuter_ = 1;
  int WidthInner_ = 1;
  int BorderWidth_ = 0;
  int BorderInnerWidth_ = 0;
  // Colours never change the extent, but setting one still raises Change.
  TColor BorderColor_ = clBtnFace;
  TColor LightColor_ = clBtnHighlight;
  TColor ShadowColor_ = clBtnShadow;
  TSkinFrameSides BorderSides_ = AllFrameSides;
  TSkinEdgeStyle EdgeStyle_ = etEtched;
  int BevelExtent_ = 0;
};
