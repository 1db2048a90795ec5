#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <vector>

#include "base/Geometry.h"

// What the X server tells about its screen.

// The monitors, the primary first, as XRandR reports them; the whole screen where it
// reports none.
std::vector<TRect> QueryMonitors(Display* display);

// The part of primary that the desktop's bars (panels, docks) leave, from the window manager's
// work area for the current desktop (_NET_WORKAREA: x, y, width, height per desktop, and
// _NET_CURRENT_DESKTOP); nothing when those say nothing usable.
std::optional<TRect> QueryWorkArea(Display* display, Atom workArea, Atom currentDesktop,
                                   TRect primary);
// The same rule on the properties' values, as read.
std::optional<TRect> WorkAreaOf(const std::vector<long>& areas, long desktop, TRect primary);

// The desktop's logical pixels per inch: the X resource Xft.dpi, 96 where it is not set.
int LogicalPixelsPerInch(Display* display);
