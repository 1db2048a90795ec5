#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/PlatformFont.h"

// Flags of the text routine, with the desktop's values.
inline constexpr unsigned DT_TOP = 0x0;
inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;
inline constexpr unsigned DT_BOTTOM = 0x8;
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_EXPANDTABS = 0x40;
inline constexpr unsigned DT_NOCLIP = 0x100;
inline constexpr unsigned DT_CALCRECT = 0x400;
inline constexpr unsigned DT_NOPREFIX = 0x800;
inline constexpr unsigned DT_EDITCONTROL = 0x2000;

// One placed character: X is its left edge from the start of its line.
struct TextCell {
  char32_t Char = 0;
  int X = 0;
  int Advance = 0;
  bool Underlined = false;  // marked by an & prefix
  bool Visible = true;      // tabs and control characters take room but draw nothing
  int Source = 0;           // in a shaped line, the character's offset in its paragraph
};

// A glyph of a shaped line: X is its pen position from the start of the line.
struct TextGlyph {
  ShapedGlyph Glyph;
  int X = 0;
  bool Visible = true;
};

// Part of a line, from X, Width wide.
struct TextSpan {
  int X = 0;
  int Width = 0;
};

// A line of characters in reading order. A shaped line is drawn by its Glyphs, left to right,
// with its & marks underlining Underlines; its Cells keep the characters in logical order
// (their X counts along the reading order, not across the line).
struct TextLine {
  std::vector<TextCell> Cells;
  int Width = 0;
  bool Shaped = false;
  bool RightToLeft = false;  // its paragraph reads right to left
  std::vector<TextGlyph> Glyphs;
  std::vector<TextSpan> Underlines;
};

struct TextLayout {
  std::vector<TextLine> Lines;
  int Width = 0;  // of the widest line
};

struct TextMetricsSource {
  std::function<int(char32_t)> Advance;
  int CharacterExtra = 0;  // added to every character's advance
  int TabWidth = 0;        // distance of the tab stops; 0: tabs take no room
  // The bidirectional and shaping engines for paragraphs that need them (NeedsShaping);
  // none, or one that cannot, leaves them to the character layout.
  const PlatformFont* Shaper = nullptr;
};

// Lays text out by the rules of the desktop's text routine: & prefixes (unless DT_NOPREFIX),
// lines broken at CR, LF and CR LF (unless DT_SINGLELINE), tabs expanded to the next stop
// (with DT_EXPANDTABS), and with DT_WORDBREAK lines broken between words so that none is
// wider than boxWidth; a word wider than the box stands alone on its line and overflows, or
// with DT_EDITCONTROL is broken between characters (at least one on each line).
// Spaces at a word break belong to neither line; ideographs (CJK) may break anywhere between
// two characters, never inside one. Empty text has no lines; any other text,
// even one that shows nothing ("&"), has at least one.
// A paragraph with characters that need shaping is, where metrics has a shaper, split into
// runs of one direction, each run shaped whole; words break as above, measured on the shaped
// clusters (CharacterExtra added once per cluster), and each line's runs are then put in
// visual order.
TextLayout LayoutText(std::u32string_view text, unsigned flags, int boxWidth,
                      const TextMetricsSource& metrics);
