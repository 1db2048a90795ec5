/*
 * Answers three questions about the X server's screen over a display connection: the monitor
 * rectangles, the part of the primary monitor that the desktop's bars leave free, and the logical
 * pixels per inch. Monitors come from XRandR's monitor list, with the whole default screen as the
 * fallback. The work area is read from two root-window properties and then checked and clipped by
 * WorkAreaOf, which works on plain values and so can run without a server. None of the functions
 * keeps state between calls.
 */
#include "platform/x11/X11Screen.h"

#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The monitor list needs XRandR 1.5 or later: version 1.4 gives false, and 1.5 or 2.0 gives true.
bool HasMonitorList(Display* display) {
  int event = 0, error = 0, major = 0, minor = 0;
  return XRRQueryExtension(display, &event, &error) && XRRQueryVersion(display, &major, &minor) &&
         (major > 1 || (major == 1 && minor >= 5));
}

}  // namespace

std::vector<TRect> QueryMonitors(Display* display) {
  std::vector<TRect> monitors;
  if (HasMonitorList(display)) {
    int count = 0;
    XRRMonitorInfo* list = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    for (int i = 0; i < count; ++i) {
      const TRect r = Bounds(list[i].x, list[i].y, list[i].width, list[i].height);
      if (list[i].primary) {
        // Putting the primary at the front keeps it first. If several monitors claim to be
        // primary, the last one seen ends up first.
        monitors.insert(monitors.begin(), r);
      } else {
        monitors.push_back(r);
      }
    }
    // The list may be null when no monitors came back, so it is only freed when present.
    if (list) XRRFreeMonitors(list);
  }
  // This also covers a server that has XRandR 1.5 but reports no monitors.
  if (monitors.empty()) {
    Screen* screen = DefaultScreenOfDisplay(display);
    monitors.push_back(Bounds(0, 0, WidthOfScreen(screen), HeightOfScreen(screen)));
  }
  return monitors;
}

namespace {

// A 32-bit CARDINAL property of the root window, as Xlib hands it (in longs); empty when the
// window manager does not set it or sets something else.
std::vector<long> RootCardinals(Display* display, Atom property) {
  // An atom that was never interned can name no property, so no round trip is made for it.
  if (property == None) return {};
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  // At most 1024 longs are read, and any remainder is ignored; that is 256 desktops' worth of work
  // areas.
  if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1024, False, XA_CARDINAL,
                         &type, &format, &count, &remaining, &data) == Success &&
      type == XA_CARDINAL && format == 32 && data) {
    // Xlib hands format-32 data over as an array of C long, even where long is 64 bits, so the
    // values are read as longs.
    const auto* longs = reinterpret_cast<const long*>(data);
    values.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return values;
}

}  // namespace

std::optional<TRect> WorkAreaOf(const std::vector<long>& areas, long desktop, TRect primary) {
  // A desktop index outside the list falls back to the first desktop. For example, 8 longs (two
  // desktops) with desktop 2 gives desktop 0.
  if (desktop < 0 || areas.size() / 4 <= static_cast<std::size_t>(desktop)) desktop = 0;
  if (areas.size() < 4) return std::nullopt;
  const std::size_t first = static_cast<std::size_t>(desktop) * 4;
  const auto at = [&areas, first](std::size_t field) { return areas[first + field]; };
  // 1 << 24 is 16777216. Any field outside plus or minus that rejects the whole area.
  constexpr long Largest = 1 << 24;  // the server's coordinates are 16-bit; anything past is noise
  for (std::size_t field = 0; field < 4; ++field) {
    if (at(field) < -Largest || at(field) > Largest) return std::nullopt;
  }
  // A zero or negative width or height rejects the area.
  if (at(2) <= 0 || at(3) <= 0) return std::nullopt;
  const TRect area = Bounds(static_cast<int>(at(0)), static_cast<int>(at(1)),
                            static_cast<int>(at(2)), static_cast<int>(at(3)));
  // The area is intersected with the primary monitor. An area whose Bottom is 1050 on a primary
  // whose Bottom is 1080 keeps Bottom 1050.
  const TRect within{std::max(area.Left, primary.Left), std::max(area.Top, primary.Top),
                     std::min(area.Right, primary.Right), std::min(area.Bottom, primary.Bottom)};
  // An area lying wholly off the primary monitor gives an empty intersection, so nothing is
  // returned.
  if (within.Right <= within.Left || within.Bottom <= within.Top) return std::nullopt;
  return within;
}

std::optional<TRect> QueryWorkArea(Display* display, Atom workArea, Atom currentDesktop,
                                   TRect primary) {
  const std::vector<long> areas = RootCardinals(display, workArea);
  if (areas.empty()) return std::nullopt;
  const std::vector<long> current = RootCardinals(display, currentDesktop);
  // When the current-desktop property is missing, desktop 0 is used.
  return WorkAreaOf(areas, current.empty() ? 0 : current.front(), primary);
}

// Read from the resource text the server handed over with the connection: no round trip.
int LogicalPixelsPerInch(Display* display) {
  const char* resources = XResourceManagerString(display);
  if (!resources) return 96;
  // The resource manager has to be initialised before a database is built from a string.
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  if (!database) return 96;
  char* type = nullptr;
  XrmValue value{};
  int dpi = 96;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
    const double parsed = std::atof(value.addr);
    // Values outside 24 to 960 keep 96. For example, "144" gives 144 and "96.6" rounds to 97,
    // while text that is not a number parses as 0 and keeps 96.
    if (parsed >= 24 && parsed <= 960) dpi = static_cast<int>(std::lround(parsed));
  }
  XrmDestroyDatabase(database);
  return dpi;
}
