#include "launcher/uMain.h"

// Last: Xlib's headers define macros (Status, None, ...) that would clash with the names above.
#include "platform/x11/X11Platform.h"

int main() {
  return RunLauncher([] { return std::make_unique<X11Platform>(); });
}
