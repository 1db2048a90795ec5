#pragma once

#include "base/Geometry.h"
#include "launcher/MenuEntry.h"
#include "launcher/MenuScale.h"
#include "profile/ProfileText.h"

// Where the launcher puts an entry's button in the window's client area; coordinates are
// clamped so that no edge overflows, and a negative size is empty.
TRect ButtonRect(const TMenuEntry& entry);

// The window's outer size is the picture's, so its frame takes the title bar's height from the
// picture's bottom and the borders' width from its right. The band it hides, in picture pixels:
// the larger of the two systems' usual frames at 96 pixels per inch, Windows 10 and 11's
// (borders of 8 pixels, a title bar of 31 with its border); Linux window managers take less.
inline constexpr int FrameHiddenRight = 16;
inline constexpr int FrameHiddenBottom = 39;

// What of a picture of size a window's frame leaves in view.
TRect FrameVisibleArea(TPoint pictureSize);

// The area inside the button's one-pixel frame, where the caption is placed.
TRect CaptionArea(const TMenuEntry& entry);

// The caption's block as an idle button measures and centres it (its font at fontHeight
// pixels, the sunken-shadow effect and the layout's margins), in the window's client area
// before any scaling; empty without a caption. The text is read as the launcher reads it in
// a menu of that encoding.
TRect CaptionBox(const TMenuEntry& entry, TTextEncoding encoding, int fontHeight);

// The caption's block and the area inside the button's frame as the window of that layout
// shows them: what check measures and the outlines draw.
TRect WindowCaptionBox(const TMenuEntry& entry, const TWindowLayout& layout);
TRect WindowCaptionArea(const TMenuEntry& entry, const TWindowLayout& layout);
