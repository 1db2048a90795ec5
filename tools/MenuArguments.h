#pragma once

#include <optional>
#include <string>
#include <vector>

// The words of the commands that read one menu: PATH [--dpi N], and --json where allowed.
struct MenuArguments {
  std::string Path;
  int PixelsPerInch = 96;
  bool Json = false;
};

std::optional<MenuArguments> ParseMenuArguments(const std::vector<std::string>& args,
                                                bool allowJson);

// A directory stands for the menu file in it.
std::string MenuFileName(const std::string& path);

bool ExistsOnDisk(const std::string& path);
