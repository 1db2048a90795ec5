#pragma once

#include <string>

#include "check/Finding.h"

struct TCheckOptions {
  int PixelsPerInch = 96;  // the screen's, for point sizes and caption sizes
  // Checked as the folder will be once pack puts both launchers beside the menu.
  bool BothLaunchersBeside = false;
};

// Reads the menu file at fileName as the launcher does (its picture, icon and targets too)
// and returns what its author should fix, ordered by line. A missing file is one error.
// Sets the process's screen pixels per inch to the options' value.
TFindings CheckMenu(const std::string& fileName, const TCheckOptions& options = {});
