#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "base/Geometry.h"
#include "controls/ButtonLayout.h"
#include "controls/FxCaption.h"
#include "controls/TextDevice.h"

enum TSkinDrawTextStyle : std::uint8_t {
  dtDisabled,
  dtEnabled,
  dt3DDisabled,
  dtClip,
  dtAccelChar,
  dtAutoSize,
  dtRectText,
  dtRectGlyph,
  dtRectGlyphText,
  dtCalculate
};

// A set of drawing styles, one bit per member.
class TSkinDrawTextStyles {
 public:
  constexpr TSkinDrawTextStyles() = default;
  constexpr TSkinDrawTextStyles(std::initializer_list<TSkinDrawTextStyle> members) {
    for (auto member : members) Bits_ |= Bit(member);
  }
  constexpr bool Contains(TSkinDrawTextStyle member) const { return (Bits_ & Bit(member)) != 0; }
  constexpr std::uint16_t Bits() const { return Bits_; }

 private:
  static constexpr std::uint16_t Bit(TSkinDrawTextStyle member) {
    return static_cast<std::uint16_t>(1u << member);
  }
  std::uint16_t Bits_ = 0;
};

// A glyph beside the caption: its size and how to draw it; absent when its size is empty.
struct TSkinGlyphImage {
  int Width = 0;
  int Height = 0;
  std::function<void(const TRect& where)> Draw;
  bool Present() const { return Width > 0 && Height > 0; }
};

// Result rectangles of the glyph-and-text routine: text, glyph and focus area.
using TSkinTextGlyphRects = std::array<TRect, 3>;

// Pixels that the effect of fx adds to the right and bottom of the plain text.
int SkinEffectExtent(const TSkin3DCaption* fx);

// Measures text with its effect on device: rect's left and top stay, its width limits line
// breaks; the result is the extent of the text, the effect and the margin.
TRect SkinDrawTextCalcExt(TSkinTextDevice& device, const std::string& text, TSkin3DCaption* fx,
                          const TRect& rect, bool multiLine, bool accelChar, int extraMargin,
                          unsigned flags);

// Draws text with its effect into rect.
void SkinDrawTextExt(TSkinTextDevice& device, const std::string& text, const TSkin3DCaption* fx,
                     const TRect& rect, unsigned flags, TSkinDrawTextStyles styles,
                     const TRect* clip = nullptr);
inline void SkinDrawText(TSkinTextDevice& device, const std::string& text, const TSkin3DCaption* fx,
                         const TRect& rect, unsigned flags) {
  SkinDrawTextExt(device, text, fx, rect, flags, {dtEnabled});
}

// Places text and glyph inside bounds by layout and draws them.
TSkinTextGlyphRects SkinDrawTextAndGlyphExt(TSkinTextDevice& device, const std::string& text,
                                            TSkin3DCaption* fx, const TRect& bounds,
                                            const TSkinGlyphImage& glyph,
                                            const TSkinGlyphTextLayout& layout, bool multiLine,
                                            bool accelChar, TSkinDrawTextStyles styles,
                                            unsigned flags);
