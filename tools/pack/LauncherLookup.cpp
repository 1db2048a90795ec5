/*
 * Finds the launcher program for Linux or Windows that goes on a stick: a file named on the
 * command line is taken or refused on its own, else two places are tried in turn. A file counts
 * only when it is regular and begins with its system's signature bytes.
 */
#include "pack/LauncherLookup.h"

#include <fstream>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"

namespace fs = std::filesystem;

namespace {

struct LauncherKind {
  const char* FileName;
  const char* ReleaseFolder;  // its folder in the release layout
  const char* Option;
  const char* SystemName;
  std::string_view Signature;  // how the system's programs begin
};

const LauncherKind& KindOf(LauncherSystem system) {
  // The ELF signature is split into two literals so the hex escape stops at 7f instead of taking
  // the E as another hex digit.
  static const LauncherKind linuxKind{"autorun", "linux-x86_64", "--linux-launcher", "Linux",
                                      std::string_view("\x7f"
                                                       "ELF",
                                                       4)};
  static const LauncherKind windowsKind{"autorun.exe", "windows-x86_64", "--windows-launcher",
                                        "Windows", "MZ"};
  return system == LauncherSystem::Linux ? linuxKind : windowsKind;
}

// A file shorter than the signature, or one that cannot be opened, fails the read and so counts as
// not matching.
bool StartsWith(const fs::path& file, std::string_view signature) {
  std::ifstream in(file, std::ios::binary);
  std::string head(signature.size(), '\0');
  return in.read(head.data(), static_cast<std::streamsize>(head.size())) && head == signature;
}

// The error_code overload makes a missing or unreadable path false instead of throwing.
bool IsRegularFile(const fs::path& file) {
  std::error_code error;
  return fs::is_regular_file(file, error);
}

}  // namespace

const char* LauncherFileName(LauncherSystem system) {
  return KindOf(system).FileName;
}

LauncherLookup FindLauncher(LauncherSystem system, const std::string& named,
                            const fs::path& toolDir) {
  const LauncherKind& kind = KindOf(system);
  const std::string what = std::string("the ") + kind.SystemName + " launcher";
  if (!named.empty()) {
    const fs::path file = FileSystemPath(named);
    if (!IsRegularFile(file)) return {{}, what + " " + named + " is not there"};
    if (!StartsWith(file, kind.Signature)) {
      return {{},
              named + " is no " + kind.SystemName + " program; " + kind.Option + " names " + what};
    }
    return {file, {}};
  }
  // Beside the tool first, then the system's folder next to the tool's folder: for toolDir
  // /opt/p/bin and Windows, /opt/p/bin/autorun.exe, then /opt/p/windows-x86_64/autorun.exe.
  const std::vector<fs::path> places{toolDir / kind.FileName,
                                     toolDir / ".." / kind.ReleaseFolder / kind.FileName};
  std::string looked;
  for (const fs::path& place : places) {
    if (IsRegularFile(place) && StartsWith(place, kind.Signature)) return {place, {}};
    looked += (looked.empty() ? "" : ", ") + place.lexically_normal().string();
  }
  return {{},
          what + " " + kind.FileName + " was not found (looked for " + looked + "); name it with " +
              kind.Option + " FILE"};
}
