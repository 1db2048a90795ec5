// autorun-tool preview DIR [--lang TAG]: the launcher's window for the menu in DIR on the desktop,
// made again whenever the menu, its picture or its icon changes; clicks tell what would be opened.
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "MenuArguments.h"

#include "base/Exception.h"
#include "preview/MenuPreview.h"
#include "preview/PreviewPlatform.h"

// Last: the system's headers define macros (Status, None, ...) that would clash with the
// names above.
#ifdef _WIN32
#include "platform/win32/Win32Platform.h"
using DesktopPlatform = Win32Platform;
#else
#include "platform/x11/X11Platform.h"
using DesktopPlatform = X11Platform;
#endif

int PreviewCommand(const std::vector<std::string>& args) {
  if (args.empty() || args[0].empty() || args[0][0] == '-') return UsageError(PreviewUsage);
  const std::string& dir = args[0];
  std::optional<std::string> language = "";
  if (args.size() == 3 && args[1] == "--lang") {
    language = LanguageArgument(args[2]);
  } else if (args.size() != 1) {
    language.reset();
  }
  if (!language) return UsageError(PreviewUsage);
  UseLanguage(*language);
  if (MenuFileName(dir) == dir) {
    std::fprintf(stderr, "autorun-tool: %s is not a folder\n", dir.c_str());
    return 1;
  }
  std::unique_ptr<DesktopPlatform> desktop;
  try {
    desktop = std::make_unique<DesktopPlatform>();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "autorun-tool: %s\n", error.what());
    return 1;
  }
  PreviewPlatform platform(*desktop, std::cout);
  CurrentPlatformScope current(platform);
  std::cout << "F2 shows and hides the outlines, F5 reloads; close the window to end\n";
  MenuPreview(platform, dir, std::cout).Run();
  return 0;
}
