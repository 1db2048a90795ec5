#pragma once

#include <optional>
#include <string>
#include <vector>

#include "launcher/Menu.h"

// The words of the commands that read one menu: PATH [--dpi N], and --json and
// --system linux|windows where allowed.
struct MenuArguments {
  std::string Path;
  int PixelsPerInch = 96;
  bool Json = false;
  TMenuSystem System = ThisMenuSystem();
};

std::optional<MenuArguments> ParseMenuArguments(const std::vector<std::string>& args,
                                                bool allowJson, bool allowSystem = false);

// A directory stands for the menu file in it.
std::string MenuFileName(const std::string& path);

bool ExistsOnDisk(const std::string& path);
