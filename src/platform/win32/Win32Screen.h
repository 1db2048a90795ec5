#pragma once

#include <optional>
#include <vector>

#include "base/Geometry.h"
#include "platform/PlatformFont.h"
#include "platform/win32/SystemHeaders.h"

// What the system tells about its screens.

TRect RectOf(const RECT& r);

// The density of the primary monitor, where the main window opens; the system's where the
// system has no per-monitor density (before Windows 8.1).
int PrimaryMonitorPixelsPerInch();

// The monitors' bounds, the primary first.
std::vector<TRect> QueryMonitors();

// The work area of the monitor holding most of area, the nearest when none does; nothing when
// the system cannot tell.
std::optional<TRect> QueryWorkAreaAt(const TRect& area);

// The desktop's message font at a density; none where the system does not tell it.
std::optional<FontDescription> MessageFontAt(int pixelsPerInch);
std::optional<FontDescription> StatusFontAt(int pixelsPerInch);
