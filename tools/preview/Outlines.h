#pragma once

#include <cstdint>
#include <vector>

#include "base/Geometry.h"
#include "base/Scale.h"
#include "platform/PixelView.h"

class TMenu;

// The outlines' colours, 0xRRGGBB: seen on most pictures, and told apart from each other.
inline constexpr std::uint32_t ButtonOutline = 0xFF00FF;
inline constexpr std::uint32_t CaptionOutline = 0x00FFFF;
inline constexpr std::uint32_t FrameBandOutline = 0xFFA000;
// The selected button in the editor, twice as thick.
inline constexpr std::uint32_t SelectedOutline = 0xFFFF00;

// Each entry's button rectangle and caption box as one-pixel frames over the window's client
// picture, clipped to it, so that the author sees what check says; under them, the band along
// the right and bottom edges that a window's frame hides, edged and hatched. In a window scaled by
// scale the captions are laid out at layoutPixelsPerInch and the boxes scaled with it.
void DrawOutlines(PixelView pixels, const TMenu& menu, const TScale& scale = {},
                  int layoutPixelsPerInch = 0);

// The editor's view of the entries: each button's place (the menu's pixels, in entry order)
// while it may differ from the file the window was made from, and the selected entry (or -1).
struct TEditView {
  std::vector<TRect> Places;
  int Selected = -1;
};

// The outlines with each entry at its place in view, and the selected button framed in
// SelectedOutline.
void DrawEditOutlines(PixelView pixels, const TMenu& menu, const TEditView& view,
                      const TScale& scale = {}, int layoutPixelsPerInch = 0);
