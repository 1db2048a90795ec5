#include "launcher/LauncherWindow.h"

// Last: the system's headers define macros (Status, None, ...) that would clash with the
// names above.
#ifdef _WIN32
#include "platform/win32/Win32Platform.h"
using DesktopPlatform = Win32Platform;
#else
#include "platform/x11/X11Platform.h"
using DesktopPlatform = X11Platform;
#endif

int main() {
  return RunLauncher([] { return std::make_unique<DesktopPlatform>(); });
}
