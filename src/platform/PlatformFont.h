#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Geometry.h"
#include "platform/PixelView.h"

// What selects a platform font: built from a font's shared data record on its first use.
struct FontDescription {
  int Height = 0;  // negative: character height; positive: cell height; 0: default height
  int Weight = 400;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  std::uint8_t Pitch = 0;  // 0 default, 1 variable, 2 fixed
  std::uint8_t Charset = 1;
  std::string Face;  // empty or "Default" (any case): the default face
};

// Pixel metrics of a platform font. Positions of the lines are offsets from the baseline,
// downwards positive; each line is Thickness rows from its offset down.
struct FontMetrics {
  int Ascent = 0;
  int Descent = 0;
  int AverageCharWidth = 0;
  int UnderlineOffset = 0;
  int UnderlineThickness = 1;
  int StrikeOutOffset = 0;
  int StrikeOutThickness = 1;
  bool Underline = false;
  bool StrikeOut = false;
  int Height() const { return Ascent + Descent; }
};

// One glyph of a shaped run. Runs are shaped in logical order and come back in visual order,
// left to right.
struct ShapedGlyph {
  std::uint32_t Index = 0;    // the glyph in its face
  std::uint32_t Cluster = 0;  // the offset in the run of the first character it shows
  char32_t FaceOf = 0;        // the character that chose its face; 0: the font's own face
  int Advance = 0;
  int XOffset = 0;
  int YOffset = 0;  // downwards positive
};

// A font made by the platform's font engine; the engine's own class derives from it.
class PlatformFont {
 public:
  virtual ~PlatformFont() = default;

  virtual const FontMetrics& Metrics() const = 0;
  // The font's 8-bit text as code points, decoded by its character set (or as UTF-8 when
  // the process's text is UTF-8). Undecodable bytes become U+FFFD.
  virtual std::u32string Decode(std::string_view text) const = 0;
  // The advance of one character in whole pixels; 0 for control characters.
  virtual int Advance(char32_t c) const = 0;
  // Draws one character with its origin at (x, baseline), anti-aliased in colour
  // (0x00RRGGBB), inside clip.
  virtual void DrawChar(PixelView target, const TRect& clip, int x, int baseline, char32_t c,
                        std::uint32_t colour) const = 0;

  // The embedding level of every character of a paragraph by the bidirectional algorithm,
  // the paragraph's direction taken from its first strong character; false where the
  // platform has no such engine (the text is then laid out character by character).
  virtual bool ResolveLevels(std::u32string_view /*paragraph*/,
                             std::vector<std::uint8_t>& /*levels*/) const {
    return false;
  }
  // Shapes a run of one direction: joining, ligatures and marks by the face's own rules.
  // False where the platform has no shaping engine.
  virtual bool Shape(std::u32string_view /*run*/, bool /*rightToLeft*/,
                     std::vector<ShapedGlyph>& /*glyphs*/) const {
    return false;
  }
  // Draws one shaped glyph with its origin at (x, baseline), offsets already applied.
  virtual void DrawGlyph(PixelView /*target*/, const TRect& /*clip*/, int /*x*/, int /*baseline*/,
                         const ShapedGlyph& /*glyph*/, std::uint32_t /*colour*/) const {}
};
