#pragma once

#include <functional>
#include <string>

// What `autorun-tool pack` is asked to do: make the root of a stick or disc from a menu folder.
struct PackRequest {
  std::string MenuDir;
  std::string OutDir;
  bool Force = false;  // pack a menu with errors, replace different files
  // The launchers named on the command line; empty: looked for beside the tool.
  std::string LinuxLauncher;
  std::string WindowsLauncher;
  std::string ToolDir;  // the folder of the running tool
  int PixelsPerInch = 96;
  // Runs after everything is planned and checked, before the first write (for tests: what
  // others may do to either folder meanwhile).
  std::function<void()> BeforeWriting;
};

struct PackReport {
  int Status = 0;   // 0 done, 1 refused or failed
  std::string Out;  // the menu's findings, then one line per file
  std::string Err;  // why it refused or failed, what it left out
};

// Checks the menu, then copies its folder into the output folder with both launchers beside
// menu.sfa and an autorun.inf. Nothing is written when the menu has errors, a different file
// is in the way (unless forced), a name cannot go on a stick or the space is short, and
// nothing ever outside the output folder. All or nothing: each file is written under a
// temporary name and moved into place once all are written; a failure takes away what the
// run made and keeps what was there.
PackReport PackMenu(const PackRequest& request);
