/*
 * Provides a TSkinTextDevice for tests that never measures real glyphs. A DT_CALCRECT call grows
 * the rect to PlainWidth by PlainHeight from its own top-left corner and logs the text, the flags
 * and the character extra in force. Every other DrawTextEx call, and every outline stroke, is
 * appended to a list. The setters store their value and also log it, so tests can check which
 * colour, clip and extra were set, and in what order.
 */
#pragma once

#include <string>
#include <vector>

#include "controls/TextDevice.h"

// A text device that measures every text as a fixed extent and records what is drawn.
class TRecordingTextDevice : public TSkinTextDevice {
 public:
  struct TDrawing {
    std::string Text;
    TRect Rect;
    unsigned Flags = 0;
    TColor Color = 0;
    // For Drawn entries this is the character extra in force at the time; for Outlines it holds
    // the pen width.
    int Extra = 0;
  };

  int PlainWidth = 100;
  int PlainHeight = 22;
  TColor Font = clBlack;
  TColor Brush = clWhite;
  int Extra = 0;
  bool BrushClear = false;
  // The pointer is only stored, not owned. ClipHistory keeps a copy of each clip rect, with
  // {-1,-1,-1,-1} standing for a null clip.
  const TRect* Clip = nullptr;
  std::vector<TRect> ClipHistory;
  std::vector<std::string> Measured;
  std::vector<unsigned> MeasureFlags;
  std::vector<int> MeasureExtra;
  std::vector<TDrawing> Drawn;
  std::vector<TDrawing> Outlines;
  std::vector<int> ExtraHistory;

  void DrawTextEx(const std::string& text, TRect& rect, unsigned flags) override {
    if (flags & DT_CALCRECT) {
      Measured.push_back(text);
      MeasureFlags.push_back(flags);
      MeasureExtra.push_back(Extra);
      rect.Right = rect.Left + PlainWidth;
      rect.Bottom = rect.Top + PlainHeight;
      return;
    }
    // The entry records the current font colour and extra, not the brush colour.
    Drawn.push_back({text, rect, flags, Font, Extra});
  }
  TColor FontColor() const override { return Font; }
  void SetFontColor(TColor color) override { Font = color; }
  TColor BrushColor() const override { return Brush; }
  void SetBrushClear() override { BrushClear = true; }
  void SetTextCharacterExtra(int extra) override {
    Extra = extra;
    ExtraHistory.push_back(extra);
  }
  void SetClipRect(const TRect* clip) override {
    Clip = clip;
    ClipHistory.push_back(clip ? *clip : TRect{-1, -1, -1, -1});
  }
  void StrokeTextOutline(const std::string& text, const TRect& rect, unsigned flags, int penWidth,
                         TColor color) override {
    Outlines.push_back({text, rect, flags, color, penWidth});
  }
};
