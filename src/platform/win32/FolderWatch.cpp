/*
 * Watches file paths through a change notification on each distinct parent folder and, after
 * those, one on each folder's nearest existing ancestor for folder-name changes. Watch resets
 * everything and calls Open. TakeChanges polls every handle without waiting and rearms the
 * signalled ones. It reopens the whole set through Rewatch when an ancestor handle fired, then
 * reports a change only when some file's stamp of size and write time differs from the last one
 * recorded.
 */
#include "platform/win32/FolderWatch.h"

#include "platform/win32/SystemHeaders.h"

#include <algorithm>

#include "platform/win32/Win32Text.h"

namespace {

constexpr DWORD FolderChanges =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

// Keeps the separator for a root: "C:\\a\\b.txt" gives "C:\\a", "C:\\b.txt" gives "C:\\", "/b"
// gives "/", and a bare name gives ".".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return slash == 0 || (slash == 2 && path[1] == ':') ? path.substr(0, slash + 1)
                                                      : path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsRoot(const std::string& folder) {
  return FolderOf(folder) == folder || folder == ".";
}

}  // namespace

FolderWatch::~FolderWatch() {
  Clear();
}

void FolderWatch::Clear() {
  for (void* handle : Handles_) FindCloseChangeNotification(handle);
  Handles_.clear();
  FolderHandles_ = 0;
  Files_.clear();
  Paths_.clear();
}

std::optional<FolderWatch::Stamp> FolderWatch::StampOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data))
    return std::nullopt;
  // A missing file gives no stamp, which differs from any stamp, so creation and removal both
  // count as changes.
  return Stamp{std::uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow,
               std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 |
                   data.ftLastWriteTime.dwLowDateTime};
}

bool FolderWatch::Watch(const std::vector<std::string>& paths) {
  Clear();
  Paths_ = paths;
  return Open(paths);
}

bool FolderWatch::Open(const std::vector<std::string>& paths) {
  // Files_ follows the order of paths even when a folder fails, which Rewatch relies on to match
  // entries by index.
  bool all = true;
  std::vector<std::string> folders;
  for (const std::string& path : paths) {
    Files_.push_back(File{path, StampOf(path)});
    const std::string folder = FolderOf(path);
    if (std::find(folders.begin(), folders.end(), folder) != folders.end()) continue;
    folders.push_back(folder);
    HANDLE handle = FindFirstChangeNotificationW(WidePath(folder).c_str(), FALSE, FolderChanges);
    if (handle == INVALID_HANDLE_VALUE) {
      all = false;
      continue;
    }
    Handles_.push_back(handle);
  }
  // Counted before any ancestor handle is added, so later indexes are ancestor watches.
  FolderHandles_ = Handles_.size();
  std::vector<std::string> roads;
  for (const std::string& folder : folders) {
    std::string road = folder;
    // Starts at the folder's parent and climbs while the candidate is missing, stopping at a root.
    do road = FolderOf(road);
    while (!IsFolder(road) && !IsRoot(road));
    if (std::find(roads.begin(), roads.end(), road) != roads.end()) continue;
    roads.push_back(road);
    WatchRoad(road);
  }
  return all;
}

bool FolderWatch::WatchRoad(const std::string& folder) {
  HANDLE handle =
      FindFirstChangeNotificationW(WidePath(folder).c_str(), FALSE, FILE_NOTIFY_CHANGE_DIR_NAME);
  if (handle == INVALID_HANDLE_VALUE) return false;
  Handles_.push_back(handle);
  return true;
}

// Opens every watch afresh, keeping what the files were, so a folder replaced by one with
// other files counts as a change.
void FolderWatch::Rewatch() {
  std::vector<File> before = std::move(Files_);
  for (void* handle : Handles_) FindCloseChangeNotification(handle);
  Handles_.clear();
  Files_.clear();
  Open(Paths_);
  for (std::size_t i = 0; i < Files_.size() && i < before.size(); ++i)
    Files_[i].Last = before[i].Last;
}

bool FolderWatch::TakeChanges() {
  bool signalled = false;
  bool roadChanged = false;
  for (std::size_t i = 0; i < Handles_.size(); ++i) {
    if (WaitForSingleObject(Handles_[i], 0) != WAIT_OBJECT_0) continue;
    signalled = true;
    if (i >= FolderHandles_) roadChanged = true;
    // Rearms the handle so the next change signals it again.
    FindNextChangeNotification(Handles_[i]);
  }
  if (!signalled) return false;
  // Reopens every handle; the stamps compared below are the ones carried over from before.
  if (roadChanged) Rewatch();
  bool changed = false;
  for (File& file : Files_) {
    const std::optional<Stamp> now = StampOf(file.Path);
    // Every file is stamped again, so a signal caused by an unrelated file in a watched folder
    // returns false.
    if (now == file.Last) continue;
    file.Last = now;
    changed = true;
  }
  return changed;
}
