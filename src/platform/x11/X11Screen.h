#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "base/Geometry.h"

// What the X server tells about its screen.

// The monitors, the primary first, as XRandR reports them; the whole screen where it
// reports none.
std::vector<TRect> QueryMonitors(Display* display);

// The desktop's logical pixels per inch: the X resource Xft.dpi, 96 where it is not set.
int LogicalPixelsPerInch(Display* display);
