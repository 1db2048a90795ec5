#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "base/Geometry.h"
#include "graphics/Color.h"
#include "graphics/TextLayout.h"

// Reading order of the text routine, besides the flags of the text layout.
inline constexpr unsigned DT_RTLREADING = 0x20000;

// What the caption effects need of a drawing surface: the text routine with its flags, the
// font and brush colours, character spacing, a clip rectangle and an outline stroke.
class TSkinTextDevice {
 public:
  virtual ~TSkinTextDevice() = default;

  // With DT_CALCRECT in flags, rect becomes the extent of the text (its left and top kept, its
  // width the limit for line breaks); otherwise the text is drawn into rect.
  virtual void DrawTextEx(const std::string& text, TRect& rect, unsigned flags) = 0;
  virtual TColor FontColor() const = 0;
  virtual void SetFontColor(TColor color) = 0;
  virtual TColor BrushColor() const = 0;
  // Text is drawn without a background from now on.
  virtual void SetBrushClear() = 0;
  virtual void SetTextCharacterExtra(int extra) = 0;
  // Output is limited to clip until it is called with none.
  virtual void SetClipRect(const TRect* clip) = 0;
  // Strokes the outline of the text's letters with a pen of penWidth, leaving them unfilled.
  virtual void StrokeTextOutline(const std::string& text, const TRect& rect, unsigned flags,
                                 int penWidth, TColor color) = 0;
};
