#include "pack/Pack.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "check/MenuCheck.h"
#include "launcher/Menu.h"
#include "pack/AutorunInf.h"
#include "pack/LauncherLookup.h"
#include "pack/MenuFiles.h"
#include "platform/CodePage.h"
#include "profile/Paths.h"

namespace fs = std::filesystem;

namespace {

constexpr char InfFile[] = "autorun.inf";

// What is at an item's place in the output folder.
enum class Target { Missing, Same, Different, Blocked };

struct Placement {
  PackItem Item;
  fs::path Destination;
  Target State = Target::Missing;
  std::string Problem;  // why it is blocked
};

PackReport& Refuse(PackReport& report, const std::string& why) {
  report.Err += "pack: " + why + "\n";
  report.Status = 1;
  return report;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string ItemBytes(const PackItem& item) {
  return item.Source.empty() ? item.Bytes : ReadAll(item.Source);
}

std::string FolderProblem(const fs::path& menuDir, const fs::path& outDir) {
  std::error_code error;
  if (!fs::is_directory(menuDir, error)) return menuDir.string() + " is no folder";
  if (fs::exists(outDir, error) && !fs::is_directory(outDir, error)) {
    return outDir.string() + " is there and is no folder";
  }
  if (IsWithin(outDir, menuDir)) return "the output folder lies in the menu folder";
  if (IsWithin(menuDir, outDir)) return "the menu folder lies in the output folder";
  return {};
}

// Why nothing may go to relative's place: a folder on its way is a link or no folder.
std::string WayProblem(const fs::path& outDir, const fs::path& relative) {
  fs::path way = outDir;
  for (auto part = relative.begin(); std::next(part) != relative.end(); ++part) {
    way /= *part;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(way, error);
    if (!fs::exists(status)) return {};
    if (fs::is_symlink(status)) return way.string() + " is a link, and pack writes through none";
    if (!fs::is_directory(status)) return way.string() + " is no folder";
  }
  return {};
}

Target TargetState(const PackItem& item, const fs::path& destination, std::string& problem) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(destination, error);
  if (!fs::exists(status)) return Target::Missing;
  if (item.Folder) {
    if (fs::is_directory(status)) return Target::Same;
    problem = destination.string() + " is in the way of a folder";
    return Target::Blocked;
  }
  if (fs::is_symlink(status)) return Target::Different;  // replaced, never written through
  if (!fs::is_regular_file(status)) {
    problem = destination.string() + " is in the way of a file";
    return Target::Blocked;
  }
  return ReadAll(destination) == ItemBytes(item) ? Target::Same : Target::Different;
}

std::vector<Placement> Place(const std::vector<PackItem>& items, const fs::path& outDir) {
  std::vector<Placement> placements;
  for (const PackItem& item : items) {
    Placement placement{item, outDir / item.Relative, Target::Missing, {}};
    placement.Problem = WayProblem(outDir, item.Relative);
    placement.State = placement.Problem.empty()
                          ? TargetState(item, placement.Destination, placement.Problem)
                          : Target::Blocked;
    placements.push_back(std::move(placement));
  }
  return placements;
}

// Lists what stands in the way; true when nothing does.
bool WayIsClear(const std::vector<Placement>& placements, bool force, PackReport& report) {
  bool clear = true;
  for (const Placement& placement : placements) {
    if (placement.State == Target::Blocked) {
      Refuse(report, placement.Problem);
      clear = false;
    } else if (placement.State == Target::Different && !force) {
      Refuse(report,
             placement.Destination.string() + " is there with other content (--force replaces it)");
      clear = false;
    }
  }
  return clear;
}

std::string WriteItem(const Placement& placement) {
  const PackItem& item = placement.Item;
  std::error_code error;
  if (item.Folder) {
    fs::create_directory(placement.Destination, error);
  } else {
    // A link goes rather than be written through; a file goes first too, as Windows' copy
    // does not replace one.
    if (placement.State == Target::Different && !fs::remove(placement.Destination, error)) {
      return placement.Destination.string() + ": cannot be replaced: " + error.message();
    }
    if (item.Source.empty()) {
      std::ofstream out(placement.Destination, std::ios::binary | std::ios::trunc);
      if (!(out << item.Bytes)) return placement.Destination.string() + ": cannot be written";
    } else {
      fs::copy_file(item.Source, placement.Destination, fs::copy_options::overwrite_existing,
                    error);
    }
  }
  return error ? placement.Destination.string() + ": " + error.message() : std::string();
}

constexpr fs::perms RunBits =
    fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

// The source's permissions, the launcher's run bits; a note when the file system drops them.
void SetRunBits(const Placement& placement, PackReport& report) {
  const PackItem& item = placement.Item;
  if (item.Folder || item.Source.empty()) return;
  std::error_code error;
  fs::perms wanted = fs::status(item.Source, error).permissions();
  if (item.Runnable) wanted |= RunBits | fs::perms::owner_read;
  fs::permissions(placement.Destination, wanted, error);
#ifndef _WIN32
  const bool kept =
      (fs::status(placement.Destination, error).permissions() & RunBits) == (wanted & RunBits);
  if (!kept) {
    report.Err += "pack: note: " + placement.Destination.string() +
                  " lost its run bit: this file system keeps none, so a Linux desktop will "
                  "not start it by a double click\n";
  }
#else
  (void)report;
#endif
}

const char* WrittenWord(Target state) {
  switch (state) {
    case Target::Same:
      return "unchanged";
    case Target::Different:
      return "replaced";
    default:
      return "wrote";
  }
}

// Stops at the first failure.
void Write(const std::vector<Placement>& placements, PackReport& report) {
  for (const Placement& placement : placements) {
    if (placement.State != Target::Same) {
      if (std::string error = WriteItem(placement); !error.empty()) {
        Refuse(report, error);
        return;
      }
    }
    if (placement.Item.Folder) continue;
    if (placement.State != Target::Same) SetRunBits(placement, report);
    report.Out +=
        std::string(WrittenWord(placement.State)) + " " + placement.Destination.string() + "\n";
  }
}

// The drive's label is one for every reader: the menu's first language, else the plain name.
PackItem InfItem(const fs::path& menuDir, const std::string& menuFile) {
  const TMenu menu(menuFile, msWindows, {});
  const AutorunInf inf{menu.AppName(), menu.Encoding(),
                       AutorunInfIcon(menu.Ini().ReadString("Main", "Icon", ""), menuDir)};
  return {InfFile, {}, AutorunInfText(inf), false, false};
}

}  // namespace

PackReport PackMenu(const PackRequest& request) {
  PackReport report;
  const fs::path menuDir = FileSystemPath(request.MenuDir);
  const fs::path outDir = FileSystemPath(request.OutDir);
  if (std::string problem = FolderProblem(menuDir, outDir); !problem.empty()) {
    return Refuse(report, problem);
  }

  const std::string menuFile = NormalDir(request.MenuDir) + "menu.sfa";
  const TFindings findings = CheckMenu(menuFile, TCheckOptions{request.PixelsPerInch});
  for (const TFinding& finding : findings) report.Out += FindingText(finding) + "\n";
  report.Out += FindingsSummary(findings) + "\n";
  if (HasErrors(findings) && !request.Force) {
    return Refuse(report,
                  "the menu has errors, so nothing was written (--force packs it "
                  "all the same)");
  }

  const LauncherLookup linuxLauncher =
      FindLauncher(LauncherSystem::Linux, request.LinuxLauncher, FileSystemPath(request.ToolDir));
  const LauncherLookup windowsLauncher = FindLauncher(
      LauncherSystem::Windows, request.WindowsLauncher, FileSystemPath(request.ToolDir));
  if (!linuxLauncher.Error.empty()) Refuse(report, linuxLauncher.Error);
  if (!windowsLauncher.Error.empty()) Refuse(report, windowsLauncher.Error);
  if (report.Status != 0) return report;

  MenuFiles files = CollectMenuFiles(menuDir, {LauncherFileName(LauncherSystem::Linux),
                                               LauncherFileName(LauncherSystem::Windows), InfFile});
  if (!files.Error.empty()) return Refuse(report, files.Error);
  for (const std::string& leftOut : files.LeftOut) report.Err += "pack: left out " + leftOut + "\n";
  files.Items.push_back(
      {LauncherFileName(LauncherSystem::Linux), linuxLauncher.Path, {}, false, true});
  files.Items.push_back(
      {LauncherFileName(LauncherSystem::Windows), windowsLauncher.Path, {}, false, false});
  files.Items.push_back(InfItem(menuDir, menuFile));

  const std::vector<Placement> placements = Place(files.Items, outDir);
  if (!WayIsClear(placements, request.Force, report)) {
    report.Err += "pack: nothing was written\n";
    return report;
  }
  std::error_code error;
  fs::create_directories(outDir, error);
  if (error) return Refuse(report, outDir.string() + ": " + error.message());
  Write(placements, report);
  return report;
}
