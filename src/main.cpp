#include <filesystem>
#include <string>
#include <vector>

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

namespace {

auto OpenDesktop() {
  return [] { return std::make_unique<DesktopPlatform>(); };
}

}  // namespace

#ifdef _WIN32
// Windows starts the launcher by a double-click or autorun.inf's open=, never with a menu
// folder of its own.
int main() {
  return RunLauncher(OpenDesktop());
}
#else
// autorun.sh names the stick's menu folder when it runs a copy of the launcher.
int main(int argc, char** argv) {
  std::error_code error;
  const std::string currentDir = std::filesystem::current_path(error).string();
  return RunLauncher(OpenDesktop(),
                     std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), currentDir);
}
#endif
