#pragma once

#include <cstdint>

#include "graphics/Color.h"

// The colour of display element index (0 to 24) as 0x00BBGGRR; black for any other index.
TColor GetSysColor(int index);

// A negative colour is the system colour named by its lowest byte; others are used as they
// are.
TColor ColorToRGB(TColor color);

// The surface pixel (0x00RRGGBB) of a colour, system colours resolved.
std::uint32_t PixelFromColor(TColor color);
