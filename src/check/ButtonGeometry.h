#pragma once

#include "base/Geometry.h"
#include "launcher/MenuEntry.h"

// Where the launcher puts an entry's button in the window's client area; coordinates are
// clamped so that no edge overflows, and a negative size is empty.
TRect ButtonRect(const TMenuEntry& entry);

// The area inside the button's one-pixel frame, where the caption is placed.
TRect CaptionArea(const TMenuEntry& entry);

// The caption's block as an idle button measures and centres it (its font, the sunken-shadow
// effect and the layout's margins), in the window's client area; empty without a caption.
TRect CaptionBox(const TMenuEntry& entry);
// The same with the font at fontHeight pixels (a scaled window lays captions out at 96 pixels
// per inch).
TRect CaptionBox(const TMenuEntry& entry, int fontHeight);
