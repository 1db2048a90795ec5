#include "pack/Pack.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "base/Printable.h"
#include "check/MenuCheck.h"
#include "launcher/Menu.h"
#include "pack/AutorunInf.h"
#include "pack/LauncherLookup.h"
#include "pack/MenuFiles.h"
#include "pack/PackManifest.h"
#include "pack/StickNames.h"
#include "pack/StickScript.h"
#include "platform/CodePage.h"
#include "platform/OutputFolder.h"
#include "profile/Paths.h"

namespace fs = std::filesystem;

namespace {

constexpr char InfFile[] = "autorun.inf";
constexpr char ScriptFile[] = "autorun.sh";
constexpr std::size_t ChunkSize = 64 * 1024;

// What is at an item's place in the output folder.
enum class Target { Missing, Same, Different, Blocked };

struct Placement {
  PackItem Item;
  fs::path Destination;
  Target State = Target::Missing;
  std::string Problem;                // why it is blocked
  std::optional<FileStatus> Planned;  // the source as it was when planned
  bool PackWroteIt = false;           // a different file the last pack wrote, unchanged since
};

std::string Shown(const fs::path& path) {
  return Printable(path.string());
}

PackReport& Refuse(PackReport& report, const std::string& why) {
  report.Err += "pack: " + why + "\n";
  report.Status = 1;
  return report;
}

std::string FolderProblem(const fs::path& menuDir, const fs::path& outDir) {
  std::error_code error;
  if (!fs::is_directory(menuDir, error)) return Shown(menuDir) + " is no folder";
  if (fs::exists(outDir, error) && !fs::is_directory(outDir, error)) {
    return Shown(outDir) + " is there and is no folder";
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
    if (fs::is_symlink(status)) return Shown(way) + " is a link, and pack writes through none";
    if (!fs::is_directory(status)) return Shown(way) + " is no folder";
  }
  return {};
}

// Reads a whole chunk (or up to the end); false on a read failure.
bool ReadChunk(SourceFile& file, std::vector<char>& chunk, std::size_t& got) {
  got = 0;
  std::error_code error;
  while (got < chunk.size()) {
    const std::size_t read = file.Read(chunk.data() + got, chunk.size() - got, error);
    if (error) return false;
    if (read == 0) break;
    got += read;
  }
  return true;
}

// Whether the file at destination holds the item's bytes: sizes first, then a chunk at a time.
bool SameContent(const PackItem& item, const fs::path& destination) {
  std::error_code error;
  const std::unique_ptr<SourceFile> existing = OpenSourceFile(destination, error);
  if (!existing) return false;
  std::unique_ptr<SourceFile> source;
  if (!item.Source.empty()) {
    source = OpenSourceFile(item.Source, error);
    if (!source || source->Status().Size != existing->Status().Size) return false;
  } else if (item.Bytes.size() != existing->Status().Size) {
    return false;
  }
  std::vector<char> have(ChunkSize), want(ChunkSize);
  for (std::size_t offset = 0;; offset += ChunkSize) {
    std::size_t gotHave = 0, gotWant = 0;
    if (!ReadChunk(*existing, have, gotHave)) return false;
    if (source) {
      if (!ReadChunk(*source, want, gotWant)) return false;
    } else {
      gotWant = std::min(ChunkSize, item.Bytes.size() - std::min(offset, item.Bytes.size()));
      std::copy_n(item.Bytes.data() + std::min(offset, item.Bytes.size()), gotWant, want.data());
    }
    if (gotHave != gotWant || !std::equal(have.begin(), have.begin() + gotHave, want.begin())) {
      return false;
    }
    if (gotHave == 0) return true;
  }
}

Target TargetState(const PackItem& item, const fs::path& destination, std::string& problem) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(destination, error);
  if (!fs::exists(status)) return Target::Missing;
  if (item.Folder) {
    if (fs::is_directory(status)) return Target::Same;
    problem = Shown(destination) + " is in the way of a folder";
    return Target::Blocked;
  }
  if (fs::is_symlink(status)) return Target::Different;  // replaced, never written through
  if (!fs::is_regular_file(status)) {
    problem = Shown(destination) + " is in the way of a file";
    return Target::Blocked;
  }
  return SameContent(item, destination) ? Target::Same : Target::Different;
}

std::vector<Placement> Place(const std::vector<PackItem>& items, const fs::path& outDir) {
  std::vector<Placement> placements;
  for (const PackItem& item : items) {
    Placement placement{item, outDir / item.Relative, Target::Missing, {}, {}};
    if (!item.Source.empty()) placement.Planned = QueryPathStatus(item.Source, false);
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
    } else if (placement.State == Target::Different && !force && !placement.PackWroteIt) {
      Refuse(report,
             Shown(placement.Destination) + " is there with other content (--force replaces it)");
      clear = false;
    }
  }
  return clear;
}

// Names that fold to one on FAT and exFAT, or that Windows cannot hold; true when none.
bool NamesFit(const std::vector<Placement>& placements, PackReport& report) {
  std::vector<fs::path> relatives;
  for (const Placement& placement : placements) relatives.push_back(placement.Item.Relative);
  const std::vector<std::string> problems = StickNameProblems(relatives);
  for (const std::string& problem : problems) Refuse(report, problem);
  return problems.empty();
}

// The bytes the new files take, each rounded up to a cluster the size of most sticks'.
std::uint64_t SpaceNeeded(const std::vector<Placement>& placements) {
  constexpr std::uint64_t Cluster = 32 * 1024;
  std::uint64_t needed = 0;
  for (const Placement& placement : placements) {
    if (placement.State == Target::Same) continue;
    const std::uint64_t size = placement.Item.Folder           ? 0
                               : placement.Item.Source.empty() ? placement.Item.Bytes.size()
                               : placement.Planned             ? placement.Planned->Size
                                                               : 0;
    needed += (size + Cluster - 1) / Cluster * Cluster + Cluster;
  }
  return needed;
}

// The nearest folder of path that is there.
fs::path ExistingFolder(fs::path path) {
  std::error_code error;
  path = fs::absolute(path, error);
  while (!fs::exists(path, error) && path.has_relative_path()) path = path.parent_path();
  return path;
}

bool SpaceSuffices(const std::vector<Placement>& placements, const fs::path& outDir,
                   PackReport& report) {
  std::error_code error;
  const fs::space_info space = fs::space(ExistingFolder(outDir), error);
  const std::uint64_t needed = SpaceNeeded(placements);
  if (error || space.available >= needed) return true;
  Refuse(report, Shown(outDir) + " has " + std::to_string(space.available) +
                     " bytes free; the files take about " + std::to_string(needed));
  return false;
}

constexpr unsigned RunBits = 0111;

// The stick's files as a transaction: each written under a temporary name beside its place,
// then all moved into place; undone in reverse on a failure.
class StickWriter {
 public:
  StickWriter(std::unique_ptr<OutputFolder> root, PackReport& report) : Report_(report) {
    Folders_[fs::path()] = std::move(root);
  }

  // Writes every file under its temporary name; an empty string when all were.
  std::string Stage(const std::vector<Placement>& placements) {
    for (const Placement& placement : placements) {
      const fs::path& relative = placement.Item.Relative;
      OutputFolder* folder = placement.Item.Folder ? FolderAt(relative, Error_)
                                                   : FolderAt(relative.parent_path(), Error_);
      if (!folder) return Shown(placement.Destination) + ": " + Error_;
      if (placement.Item.Folder || placement.State == Target::Same) continue;
      if (std::string error = StageFile(*folder, placement); !error.empty()) {
        return Shown(placement.Destination) + ": " + error;
      }
    }
    return {};
  }

  // Moves each staged file into its place, a replaced one aside first; then the old ones go.
  std::string Commit() {
    for (const Staged& staged : Staged_) {
      if (staged.Replaces) {
        if (std::error_code error = staged.Folder->Rename(staged.Name, AsideName(staged.Name))) {
          return Shown(staged.Name) + ": cannot be moved aside: " + error.message();
        }
        Undo_.push_back({Step::MovedAside, staged.Folder, staged.Name});
      }
      if (std::error_code error = staged.Folder->Rename(TemporaryName(staged.Name), staged.Name)) {
        return Shown(staged.Name) + ": cannot be moved into place: " + error.message();
      }
      Undo_.push_back({Step::Placed, staged.Folder, staged.Name});
    }
    for (const Staged& staged : Staged_) {
      if (staged.Replaces) staged.Folder->Remove(AsideName(staged.Name));
    }
    Undo_.clear();
    return {};
  }

  // Takes away what this run made and puts back what it moved; false when something stays.
  bool RollBack() {
    bool whole = true;
    for (auto step = Undo_.rbegin(); step != Undo_.rend(); ++step) {
      std::error_code error;
      switch (step->Kind) {
        case Step::MadeFolder:
        case Step::Placed:
          error = step->Folder->Remove(step->Name);
          break;
        case Step::StagedFile:
          error = step->Folder->Remove(TemporaryName(step->Name));
          break;
        case Step::MovedAside:
          error = step->Folder->Rename(AsideName(step->Name), step->Name);
          break;
      }
      if (error) whole = false;
    }
    Undo_.clear();
    return whole;
  }

 private:
  struct Step {
    enum Kind { MadeFolder, StagedFile, MovedAside, Placed } Kind;
    OutputFolder* Folder;
    fs::path Name;
  };
  struct Staged {
    OutputFolder* Folder;
    fs::path Name;
    bool Replaces;
  };

  static fs::path TemporaryName(const fs::path& name) {
    return fs::path(".autorun-pack-new-") += name;
  }
  static fs::path AsideName(const fs::path& name) { return fs::path(".autorun-pack-old-") += name; }

  // The folder at relative, opened (and made) one step at a time from the root.
  OutputFolder* FolderAt(const fs::path& relative, std::string& error) {
    if (auto found = Folders_.find(relative); found != Folders_.end()) return found->second.get();
    OutputFolder* parent = FolderAt(relative.parent_path(), error);
    if (!parent) return nullptr;
    bool made = false;
    std::error_code failure;
    std::unique_ptr<OutputFolder> folder = parent->Folder(relative.filename(), made, failure);
    if (made) Undo_.push_back({Step::MadeFolder, parent, relative.filename()});
    if (!folder) {
      error = failure == std::errc::too_many_symbolic_link_levels ||
                      failure == std::errc::not_a_directory
                  ? "a link or a file took the place of a folder, and pack writes through no "
                    "link"
                  : failure.message();
      return nullptr;
    }
    return (Folders_[relative] = std::move(folder)).get();
  }

  std::string StageFile(OutputFolder& folder, const Placement& placement) {
    const PackItem& item = placement.Item;
    const fs::path name = item.Relative.filename();
    std::unique_ptr<SourceFile> source;
    std::error_code error;
    if (!item.Source.empty()) {
      source = OpenSourceFile(item.Source, error);
      if (!source) return Shown(item.Source) + " cannot be read: " + SourceError(error);
      if (!placement.Planned || placement.Planned->Device != source->Status().Device ||
          placement.Planned->Inode != source->Status().Inode) {
        return Shown(item.Source) + " was changed while pack ran";
      }
    }
    folder.Remove(TemporaryName(name));  // one a broken run left
    std::unique_ptr<NewFile> file = folder.Create(TemporaryName(name), error);
    if (!file) return error.message();
    Undo_.push_back({Step::StagedFile, &folder, name});
    error = source ? Copy(*source, *file) : file->Write(item.Bytes.data(), item.Bytes.size());
    if (!error && (source || item.Runnable)) SetRunBits(source.get(), *file, placement, error);
    if (std::error_code closed = file->Close(); !error) error = closed;
    if (error) return error.message();
    Staged_.push_back({&folder, name, placement.State == Target::Different});
    return {};
  }

  static std::string SourceError(const std::error_code& error) {
    return error == std::errc::too_many_symbolic_link_levels || error == std::errc::invalid_argument
               ? "it is no longer a file"
               : error.message();
  }

  static std::error_code Copy(SourceFile& source, NewFile& file) {
    std::vector<char> chunk(ChunkSize);
    for (;;) {
      std::size_t got = 0;
      std::error_code error;
      got = source.Read(chunk.data(), chunk.size(), error);
      if (error || got == 0) return error;
      if ((error = file.Write(chunk.data(), got))) return error;
    }
  }

  // The source's permissions (a generated file's are 0644), the launcher's and the script's
  // run bits; a note when the file system drops run bits it was asked for (one that adds them,
  // as exFAT mounts do, is no loss). The script runs through /bin/sh without them.
  void SetRunBits(const SourceFile* source, NewFile& file, const Placement& placement,
                  std::error_code& error) {
    unsigned wanted = source ? source->Permissions() : 0644;
    if (placement.Item.Runnable) wanted |= RunBits | 0400;
    const unsigned kept = file.SetPermissions(wanted, error);
#ifndef _WIN32
    const fs::path& name = placement.Item.Relative;
    if (!error && (wanted & RunBits & ~kept) != 0 && name != ScriptFile) {
      Report_.Err += "pack: note: " + Shown(placement.Destination) +
                     " lost its run bit: this file system keeps none, so a Linux desktop will "
                     "not start it by a double click" +
                     (name == LauncherFileName(LauncherSystem::Linux)
                          ? "; autorun.sh beside it starts the menu all the same"
                          : "") +
                     "\n";
    }
#else
    // Windows sets no run bits: the stick's own file system decides whether Linux sees them.
    (void)kept;
    const bool script = placement.Item.Relative.extension() == ".sh";
    if (!error && (placement.Item.Runnable || script)) {
      Report_.Err += "pack: note: " + Shown(placement.Destination) +
                     " needs its run bit on Linux, which Windows cannot set: a FAT or exFAT "
                     "stick gives every file one; on any other file system run chmod +x on it "
                     "from Linux\n";
    }
#endif
    // A file system without permissions refuses to set them; the file is written all the same.
    error.clear();
  }

  PackReport& Report_;
  std::string Error_;
  std::map<fs::path, std::unique_ptr<OutputFolder>> Folders_;
  std::vector<Step> Undo_;
  std::vector<Staged> Staged_;
};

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

// The levels of folder that are not there yet, the outermost first.
std::vector<fs::path> MissingLevels(const fs::path& folder) {
  std::vector<fs::path> levels;
  std::error_code error;
  for (fs::path level = fs::absolute(folder, error);
       !fs::exists(level, error) && level.has_relative_path(); level = level.parent_path()) {
    levels.insert(levels.begin(), level);
  }
  return levels;
}

void RemoveMadeLevels(const std::vector<fs::path>& levels) {
  for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
    std::error_code error;
    fs::remove(*level, error);  // only when empty: what someone else put there stays
  }
}

void Write(const std::vector<Placement>& placements, const fs::path& outDir, PackReport& report) {
  const std::vector<fs::path> madeLevels = MissingLevels(outDir);
  std::error_code error;
  fs::create_directories(outDir, error);
  std::unique_ptr<OutputFolder> root = error ? nullptr : OpenOutputFolder(outDir, error);
  if (!root) {
    RemoveMadeLevels(madeLevels);
    Refuse(report, Shown(outDir) + ": " + error.message() + "; nothing was written");
    return;
  }
  StickWriter writer(std::move(root), report);
  std::string failure = writer.Stage(placements);
  if (failure.empty()) failure = writer.Commit();
  if (!failure.empty()) {
    Refuse(report, failure);
    const bool whole = writer.RollBack();
    RemoveMadeLevels(madeLevels);
    Refuse(report, Shown(outDir) + " is no complete stick: " +
                       (whole ? "what this run wrote was taken away again and what was there "
                                "before is kept"
                              : "some of what this run wrote could not be taken away again"));
    return;
  }
  for (const Placement& placement : placements) {
    if (placement.Item.Folder) continue;
    report.Out +=
        std::string(WrittenWord(placement.State)) + " " + Shown(placement.Destination) + "\n";
  }
}

// The drive's label is one for every reader: the menu's first language, else the plain name.
PackItem InfItem(const fs::path& menuDir, const std::string& menuFile) {
  const TMenu menu(menuFile, msWindows, {});
  const AutorunInf inf{menu.AppName(), menu.Encoding(),
                       AutorunInfIcon(menu.Ini().ReadString("Main", "Icon", ""), menuDir)};
  return {InfFile, {}, AutorunInfText(inf), false, false};
}

// A menu path as a key: "/" separated, without ".", compared without regard to ASCII case.
std::string PathKey(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  std::string key = fs::path(path).lexically_normal().generic_string();
  std::transform(key.begin(), key.end(), key.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return key;
}

// The files of the folder the menu starts from or shows, by either system's keys.
std::map<std::string, std::string> NeededFiles(const std::string& menuFile) {
  std::map<std::string, std::string> needed;
  for (TMenuSystem system : {msLinux, msWindows}) {
    const TMenu menu(menuFile, system);
    const auto need = [&](const std::string& path, const char* what) {
      if (path.size() > menu.Dir().size() && path.compare(0, menu.Dir().size(), menu.Dir()) == 0) {
        needed[PathKey(path.substr(menu.Dir().size()))] = what;
      }
    };
    need(menu.Background(), "its Background");
    need(menu.Icon(), "its Icon");
    for (const auto& item : menu.Items()) need(item->ExePath, "an ExePath");
  }
  return needed;
}

// A link left out that the menu names: the packed menu would not start or show.
bool NeededLinksTaken(const std::string& menuFile, const MenuFiles& files, bool force,
                      PackReport& report) {
  if (files.LeftOutLinks.empty()) return true;
  const std::map<std::string, std::string> needed = NeededFiles(menuFile);
  bool taken = true;
  for (const fs::path& link : files.LeftOutLinks) {
    const auto found = needed.find(PathKey(link.generic_string()));
    if (found == needed.end()) continue;
    const std::string what = Shown(link) + " is " + found->second + " in the menu, and pack " +
                             "leaves the link out, so the packed menu would miss it";
    if (force) {
      report.Err += "pack: note: " + what + "\n";
    } else {
      Refuse(report, what + " (--force packs it all the same)");
      taken = false;
    }
  }
  return taken;
}

// What this pack writes, for the next: each file's place and the digest of what goes there.
PackItem ManifestItem(const std::vector<PackItem>& items) {
  PackManifest manifest;
  for (const PackItem& item : items) {
    if (item.Folder) continue;
    const std::optional<std::string> digest =
        item.Source.empty() ? BytesDigest(item.Bytes) : FileDigest(item.Source);
    if (digest) manifest[item.Relative.generic_string()] = *digest;
  }
  return {ManifestFile, {}, ManifestText(manifest), false, false};
}

// The manifest's place while the files are planned; its content comes after the checks.
PackItem ManifestPlaceholder() {
  return {ManifestFile, {}, {}, false, false};
}

// A file in the way that the last pack wrote and nobody changed since may be replaced; so may
// the last pack's manifest.
void MarkWhatPackWrote(std::vector<Placement>& placements, const fs::path& outDir) {
  const std::optional<PackManifest> last = ReadManifest(outDir);
  if (!last) return;
  for (Placement& placement : placements) {
    if (placement.State != Target::Different) continue;
    const std::string place = placement.Item.Relative.generic_string();
    if (place == ManifestFile) {
      placement.PackWroteIt = true;
      continue;
    }
    const auto written = last->find(place);
    std::error_code error;
    if (written == last->end() || fs::is_symlink(fs::symlink_status(placement.Destination, error)))
      continue;
    placement.PackWroteIt = FileDigest(placement.Destination) == written->second;
  }
}

// Whether place, or a folder it lies in, is in needed.
bool IsNamed(const std::map<std::string, std::string>& needed, const fs::path& relative) {
  for (fs::path place = relative; !place.empty(); place = place.parent_path()) {
    if (needed.contains(PathKey(place.generic_string()))) return true;
    if (!place.has_parent_path()) break;
  }
  return false;
}

// The menu folder's files that the menu names nowhere: often forgotten, but a program may
// still need them, so they are only listed.
void NoteUnnamedFiles(const std::string& menuFile, const MenuFiles& files, PackReport& report) {
  const std::map<std::string, std::string> needed = NeededFiles(menuFile);
  std::string unnamed;
  for (const PackItem& item : files.Items) {
    if (item.Folder || PathKey(item.Relative.generic_string()) == "menu.sfa") continue;
    if (IsNamed(needed, item.Relative)) continue;
    unnamed += (unnamed.empty() ? "" : ", ") + Shown(item.Relative.generic_string());
  }
  if (unnamed.empty()) return;
  report.Err +=
      "pack: note: the menu names none of these files (a program it starts may still "
      "use them): " +
      unnamed + "\n";
}

// A launcher named may be a link (a release folder's): what it leads to is copied.
fs::path LinkTarget(const fs::path& file) {
  std::error_code error;
  fs::path target = fs::canonical(file, error);
  return error ? file : target;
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
  // Checked as it will be on the stick: with both launchers beside it.
  TCheckOptions options;
  options.PixelsPerInch = request.PixelsPerInch;
  options.BothLaunchersBeside = true;
  const TFindings findings = CheckMenu(menuFile, options);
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
  if (!linuxLauncher.Error.empty()) Refuse(report, Printable(linuxLauncher.Error));
  if (!windowsLauncher.Error.empty()) Refuse(report, Printable(windowsLauncher.Error));
  if (report.Status != 0) return report;

  MenuFiles files = CollectMenuFiles(
      menuDir, {LauncherFileName(LauncherSystem::Linux), LauncherFileName(LauncherSystem::Windows),
                InfFile, ScriptFile, ManifestFile});
  if (!files.Error.empty()) return Refuse(report, Printable(files.Error));
  for (const std::string& leftOut : files.LeftOut) report.Err += "pack: left out " + leftOut + "\n";
  if (!NeededLinksTaken(menuFile, files, request.Force, report)) {
    report.Err += "pack: nothing was written\n";
    return report;
  }
  NoteUnnamedFiles(menuFile, files, report);
  files.Items.push_back(
      {LauncherFileName(LauncherSystem::Linux), LinkTarget(linuxLauncher.Path), {}, false, true});
  files.Items.push_back({LauncherFileName(LauncherSystem::Windows),
                         LinkTarget(windowsLauncher.Path),
                         {},
                         false,
                         false});
  files.Items.push_back(InfItem(menuDir, menuFile));
  files.Items.push_back({ScriptFile, {}, std::string(StickScript()), false, true});
  const PackItem manifest = ManifestPlaceholder();
  files.Items.push_back(manifest);

  std::vector<Placement> placements = Place(files.Items, outDir);
  MarkWhatPackWrote(placements, outDir);
  const bool namesFit = NamesFit(placements, report);
  if (!namesFit || !WayIsClear(placements, request.Force, report) ||
      !SpaceSuffices(placements, outDir, report)) {
    report.Err += "pack: nothing was written\n";
    return report;
  }
  // Digested only once the checks pass: a large file is read for it.
  files.Items.pop_back();
  Placement& manifestPlace = placements.back();
  manifestPlace.Item = ManifestItem(files.Items);
  manifestPlace.State =
      TargetState(manifestPlace.Item, manifestPlace.Destination, manifestPlace.Problem);
  if (request.BeforeWriting) request.BeforeWriting();
  Write(placements, outDir, report);
  return report;
}
