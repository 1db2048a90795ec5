#include "platform/x11/X11Screen.h"

#include <X11/Xresource.h>
#include <X11/extensions/Xrandr.h>

#include <cmath>
#include <cstdlib>

namespace {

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
        monitors.insert(monitors.begin(), r);
      } else {
        monitors.push_back(r);
      }
    }
    if (list) XRRFreeMonitors(list);
  }
  if (monitors.empty()) {
    Screen* screen = DefaultScreenOfDisplay(display);
    monitors.push_back(Bounds(0, 0, WidthOfScreen(screen), HeightOfScreen(screen)));
  }
  return monitors;
}

// Read from the resource text the server handed over with the connection: no round trip.
int LogicalPixelsPerInch(Display* display) {
  const char* resources = XResourceManagerString(display);
  if (!resources) return 96;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  if (!database) return 96;
  char* type = nullptr;
  XrmValue value{};
  int dpi = 96;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
    const double parsed = std::atof(value.addr);
    if (parsed >= 24 && parsed <= 960) dpi = static_cast<int>(std::lround(parsed));
  }
  XrmDestroyDatabase(database);
  return dpi;
}
