// autorun-tool preview DIR [--edit] [--lang TAG]: the launcher's window for the menu in DIR on the
// desktop, made again whenever the menu, its picture or its icon changes; clicks tell what would
// be opened. With --edit the buttons are placed with the mouse and the keys instead, and each
// change is written into the menu file.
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
  bool edit = false;
  for (std::size_t i = 1; i < args.size() && language; ++i) {
    if (args[i] == "--edit" && !edit) {
      edit = true;
    } else if (args[i] == "--lang" && i + 1 < args.size()) {
      language = LanguageArgument(args[++i]);
    } else {
      language.reset();
    }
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
  if (edit) {
    std::cout << "editing: drag a button or its edges; arrows move the selected one (Shift: by 10, "
                 "Alt: resize), Tab selects the next, Ctrl+Z undoes, Ctrl+Y redoes\n";
  }
  MenuPreview(platform, dir, std::cout, edit).Run();
  return 0;
}
