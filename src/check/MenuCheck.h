#pragma once

#include <string>

#include "check/Finding.h"
#include "launcher/Menu.h"

struct TCheckOptions {
  int PixelsPerInch = 96;                 // the screen's, for point sizes and caption sizes
  TMenuSystem System = ThisMenuSystem();  // whose keys the entries are read with
  // A second density the captions are measured at, after PixelsPerInch; 0 for none. Below
  // 144 captions grow with the screen while buttons do not.
  int AlsoPixelsPerInch = 0;
  // Checked as the folder will be once pack puts both launchers beside the menu.
  bool BothLaunchersBeside = false;
};

// Reads the menu file at fileName as the launcher does (its picture, icon and targets too)
// and returns what its author should fix, ordered by line. A missing file is one error.
// Sets the process's screen pixels per inch to the options' value.
TFindings CheckMenu(const std::string& fileName, const TCheckOptions& options = {});
