#pragma once

#include <filesystem>
#include <string>

// The two launchers a stick carries.
enum class LauncherSystem { Linux, Windows };

// The launcher file for a system ("autorun" or "autorun.exe").
const char* LauncherFileName(LauncherSystem system);

struct LauncherLookup {
  std::filesystem::path Path;  // the launcher found; empty when none was
  std::string Error;           // why none was, naming where it looked
};

// The launcher named on the command line (named), or else the first one beside the tool or in
// the release folder's sibling for the system (../linux-x86_64/, ../windows-x86_64/). A file
// is taken only when it is that system's program (an ELF or an MZ file).
LauncherLookup FindLauncher(LauncherSystem system, const std::string& named,
                            const std::filesystem::path& toolDir);
