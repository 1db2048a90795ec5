#include "platform/x11/X11Errors.h"

#include <atomic>

namespace {

// The serial of the latest request that failed; errors arrive in request order.
std::atomic<unsigned long> FailedSerial{0};

int RecordError(Display*, XErrorEvent* error) {
  FailedSerial = error->serial;
  return 0;
}

}  // namespace

namespace X11ErrorTrap {

void Install() {
  XSetErrorHandler(RecordError);
}

bool Succeeds(Display* display, const std::function<void()>& requests) {
  const unsigned long first = NextRequest(display);
  requests();
  XSync(display, False);
  return FailedSerial < first;
}

}  // namespace X11ErrorTrap
