#pragma once

#include <cstdint>

#include "controls/SkinObject.h"
#include "graphics/Color.h"

enum TSkinThreeDStyle : std::uint8_t {
  tdNone,
  tdSunken,
  tdRaised,
  tdSunkenShadow,
  tdRaisedShadow,
  tdPColorSunken,
  tdPColorRaised,
  tdShadow,
  tdOutline,
  tdExtrude,
  tdExtrudeEnh
};

enum TSkinThreeDOrientation : std::uint8_t { toBottomLeft, toBottomRight, toTopLeft, toTopRight };

enum TSkinDisabledStyle : std::uint8_t { dsAuto, dsStandard, ds3d, dsNone };

// Text-effect settings: copies of the text in a light and a shadow colour around the main text.
class TSkin3DCaption : public TSkinObject {
 public:
  const char* ClassName() const override { return "TSkin3DCaption"; }

  TSkinDisabledStyle DisabledStyle() const { return DisabledStyle_; }
  std::uint8_t LightDepth() const { return LightDepth_; }
  std::uint8_t ShadowDepth() const { return ShadowDepth_; }
  TColor LightColor() const { return LightColor_; }
  TColor ShadowColor() const { return ShadowColor_; }
  TSkinThreeDStyle Style() const { return Style_; }
  TSkinThreeDOrientation Orientation() const { return Orientation_; }
  std::int32_t Tracing() const { return Tracing_; }

  // Index 0 is the light copy, 1 the shadow copy; another index stores nothing but notifies.
  void SetColor(int index, TColor value);
  void SetDepth(int index, std::uint8_t value);
  void SetStyle(TSkinThreeDStyle value);
  void SetOrientation(TSkinThreeDOrientation value);
  void SetDisabledStyle(TSkinDisabledStyle value);
  void SetTracing(std::int32_t value);

  // Takes everything but Orientation from another caption effect, with one notification.
  void Assign(const TSkinObject* source) override;

 protected:
  void CopyCaptionFields(const TSkin3DCaption& source);

 private:
  TSkinDisabledStyle DisabledStyle_ = dsAuto;
  std::uint8_t LightDepth_ = 1;
  std::uint8_t ShadowDepth_ = 1;
  TColor LightColor_ = clBtnHighlight;
  TColor ShadowColor_ = clBtnShadow;
  TSkinThreeDStyle Style_ = tdNone;
  TSkinThreeDOrientation Orientation_ = toTopLeft;
  std::int32_t Tracing_ = 0;
};

using TSkinAngle = std::uint16_t;

// The caption effect with rotation and the start offset found by measuring.
class TSkinFxCaption : public TSkin3DCaption {
 public:
  const char* ClassName() const override { return "TSkinFxCaption"; }

  TSkinAngle Angle() const { return Angle_; }
  std::uint16_t PosX() const { return PosX_; }
  std::uint16_t PosY() const { return PosY_; }

  // 360 degrees is stored as 0.
  void SetAngle(TSkinAngle value);
  void SetPos(int index, std::uint16_t value);
  // Measuring writes the offsets; it must never make the owner repaint.
  void SetPosXY(std::uint16_t x, std::uint16_t y);

  void Assign(const TSkinObject* source) override;

 private:
  TSkinAngle Angle_ = 0;
  std::uint16_t PosX_ = 0;
  std::uint16_t PosY_ = 0;
};
