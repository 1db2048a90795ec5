#pragma once

#include <optional>

#include "controls/TextDevice.h"
#include "graphics/Canvas.h"

// The caption effects drawn on a canvas. With a layout scale the effects are laid out in the
// layout's coordinates and drawn through it (TCanvas::DrawTextScaled).
class TSkinCanvasTextDevice : public TSkinTextDevice {
 public:
  explicit TSkinCanvasTextDevice(TCanvas& canvas, std::optional<TLayoutScale> scale = {})
      : Canvas_(canvas), Scale_(scale) {}

  void DrawTextEx(const std::string& text, TRect& rect, unsigned flags) override;
  TColor FontColor() const override { return Canvas_.Font().Color(); }
  void SetFontColor(TColor color) override { Canvas_.Font().SetColor(color); }
  TColor BrushColor() const override { return Canvas_.Brush().Color; }
  void SetBrushClear() override { Canvas_.Brush().Style = bsClear; }
  void SetTextCharacterExtra(int extra) override { Canvas_.SetTextCharacterExtra(extra); }
  void SetClipRect(const TRect* clip) override;
  void StrokeTextOutline(const std::string& text, const TRect& rect, unsigned flags, int penWidth,
                         TColor color) override;

 private:
  TCanvas& Canvas_;
  std::optional<TLayoutScale> Scale_;
};
