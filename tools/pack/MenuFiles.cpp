/*
 * Collects a menu folder's contents for packing: each entry becomes an item (a folder, a regular
 * file, or a link's target inside the folder) or a reason for leaving it out, and the items end
 * sorted by their relative paths. IsWithin decides containment first by comparing resolved paths
 * and, failing that, by the file identity of each parent.
 */
#include "pack/MenuFiles.h"

#include <algorithm>

#include "base/AsciiCase.h"
#include "base/Printable.h"
#include "platform/OutputFolder.h"

namespace fs = std::filesystem;

namespace {

// Only names at the folder's top are reserved, matched ignoring ASCII case: AUTORUN.INF at the top
// is left out, sub/autorun.inf is kept.
bool IsReserved(const fs::path& relative, const std::vector<std::string>& reserved) {
  if (relative.has_parent_path()) return false;
  const std::string name = relative.string();
  return std::any_of(reserved.begin(), reserved.end(),
                     [&](const std::string& own) { return EqualsIgnoringAsciiCase(own, name); });
}

// Links in the part that exists are resolved; on any error the absolute path is only tidied
// lexically.
fs::path Resolved(const fs::path& path) {
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
  return error ? fs::absolute(path, error).lexically_normal() : resolved;
}

// Why a link is left out; empty when its target, a file inside the folder, is taken.
std::string LinkProblem(const fs::path& link, const fs::path& menuDir) {
  std::error_code error;
  const fs::path target = fs::canonical(link, error);
  if (error) return "a link to nothing";
  if (!IsWithin(target, menuDir)) return "a link out of the menu folder";
  if (fs::is_directory(target, error)) return "a link to a folder";
  if (!fs::is_regular_file(target, error)) return "a link to neither a file nor a folder";
  return {};
}

bool SameFolder(const FileStatus& a, const FileStatus& b) {
  return a.Device == b.Device && a.Inode == b.Inode;
}

// Whether path or one of its parents is folder, by what the file system says they are.
bool IsSameOrParentFolder(const fs::path& path, const fs::path& folder) {
  const std::optional<FileStatus> folderStatus = QueryPathStatus(folder, true);
  if (!folderStatus || folderStatus->Inode == 0) return false;  // no identity to compare
  // Climbs from the resolved path to the root, which is its own parent, comparing each level's
  // device and inode with the folder's.
  for (fs::path step = Resolved(path);; step = step.parent_path()) {
    const std::optional<FileStatus> status = QueryPathStatus(step, true);
    if (status && SameFolder(*status, *folderStatus)) return true;
    if (step == step.parent_path() || step.empty()) return false;
  }
}

}  // namespace

// The folder itself gives ".", so it counts as within. A relative path starting with "..", or an
// empty one when the roots differ, leaves the answer to the identity check.
bool IsWithin(const fs::path& path, const fs::path& folder) {
  const fs::path relative = Resolved(path).lexically_relative(Resolved(folder));
  if (!relative.empty() && *relative.begin() != "..") return true;
  return IsSameOrParentFolder(path, folder);
}

MenuFiles CollectMenuFiles(const fs::path& menuDir, const std::vector<std::string>& reserved) {
  MenuFiles files;
  std::error_code error;
  // Links to folders are not descended into, and the first iteration error ends the walk.
  for (fs::recursive_directory_iterator it(menuDir, fs::directory_options::none, error), end;
       !error && it != end; it.increment(error)) {
    const fs::path relative = it->path().lexically_relative(menuDir);
    const std::string shown = Printable(it->path().string());
    if (IsReserved(relative, reserved)) {
      files.LeftOut.push_back(shown + ": pack puts its own there");
      continue;
    }
    std::error_code statusError;
    const fs::file_status status = it->symlink_status(statusError);
    if (fs::is_symlink(status)) {
      if (std::string problem = LinkProblem(it->path(), menuDir); !problem.empty()) {
        files.LeftOut.push_back(shown + ": " + problem);
        files.LeftOutLinks.push_back(relative);
        continue;
      }
      // The link's resolved target is the source, so its bytes are copied, not the link.
      files.Items.push_back({relative, fs::canonical(it->path(), statusError), {}, false, false});
    } else if (fs::is_directory(status)) {
      files.Items.push_back({relative, {}, {}, true, false});
    } else if (fs::is_regular_file(status)) {
      files.Items.push_back({relative, it->path(), {}, false, false});
    } else {
      files.LeftOut.push_back(shown + ": neither a file nor a folder");
    }
  }
  // Items found before a walk error are kept alongside the error.
  if (error) files.Error = menuDir.string() + ": " + error.message();
  // Paths compare element by element, so a folder sorts just before what lies in it.
  std::sort(files.Items.begin(), files.Items.end(),
            [](const PackItem& a, const PackItem& b) { return a.Relative < b.Relative; });
  return files;
}
