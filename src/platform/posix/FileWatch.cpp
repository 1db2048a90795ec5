/*
 * Follows a list of file paths with one inotify descriptor by watching each file's folder and
 * filtering its events by name. Watch stores the paths, and WatchAll rebuilds every watch from
 * them. Where a folder is missing, WatchNearestParent watches its closest existing ancestor for
 * the next folder on the way. TakeChanges drains the nonblocking descriptor and reports whether a
 * watched name was touched. It rebuilds all watches when events were lost, when a watched folder
 * went, or when an awaited folder came or went.
 */
#include "platform/posix/FileWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace posix {

namespace {

constexpr std::uint32_t FolderEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE |
                                       IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                       IN_MOVE_SELF;
// The watched folder itself went: the watch no longer follows its path.
constexpr std::uint32_t FolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

struct SplitPath {
  std::string Folder;
  std::string Name;
};

// Splits at the last slash: "a/b" gives "a" and "b", "/b" gives "/" and "b", and a bare "b" gives
// "." and "b". A trailing slash leaves an empty name.
SplitPath Split(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

FileWatch::FileWatch() : Fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FileWatch::~FileWatch() {
  if (Fd_ >= 0) close(Fd_);
}

void FileWatch::Clear() {
  // inotify returns the same descriptor when one folder is watched twice, so a descriptor can sit
  // in both maps; the second loop skips those already removed.
  for (const auto& [wd, names] : Names_) inotify_rm_watch(Fd_, wd);
  for (const auto& [wd, names] : Awaited_) {
    if (!Names_.contains(wd)) inotify_rm_watch(Fd_, wd);
  }
  Names_.clear();
  Awaited_.clear();
}

bool FileWatch::Watch(const std::vector<std::string>& paths) {
  // Without an inotify descriptor nothing can be watched; an empty list still counts as success.
  if (Fd_ < 0) return paths.empty();
  Paths_ = paths;
  return WatchAll();
}

bool FileWatch::WatchAll() {
  Clear();
  bool all = true;
  for (const std::string& path : Paths_) {
    const SplitPath split = Split(path);
    // IN_ONLYDIR refuses a path that is not a directory, so a file bearing the folder's name is
    // handled like a missing folder.
    const int wd = inotify_add_watch(Fd_, split.Folder.c_str(), FolderEvents | IN_ONLYDIR);
    if (wd < 0) {
      all = false;
      WatchNearestParent(split.Folder);
      continue;
    }
    Names_[wd].insert(split.Name);
  }
  return all;
}

// The parent of a missing folder that exists, watched for the next folder on the way.
void FileWatch::WatchNearestParent(const std::string& folder) {
  SplitPath step = Split(folder);
  for (;;) {
    const int wd = inotify_add_watch(Fd_, step.Folder.c_str(), FolderEvents | IN_ONLYDIR);
    if (wd >= 0) {
      Awaited_[wd].insert(step.Name);
      return;
    }
    // The walk stops at the root or the current folder, which have no parent to fall back on; the
    // path is then not followed at all.
    if (step.Folder == "/" || step.Folder == ".") return;
    step = Split(step.Folder);
  }
}

bool FileWatch::TakeChanges() {
  if (Fd_ < 0) return false;
  bool changed = false;
  bool watchAgain = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t length = read(Fd_, buffer, sizeof buffer);
    // The descriptor is nonblocking, so read fails once the queue is empty, which ends the drain;
    // a read error ends it too.
    if (length <= 0) break;
    for (std::size_t at = 0; at + sizeof(inotify_event) <= static_cast<std::size_t>(length);) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof event;
      // Each record is the fixed header followed by len bytes of name padded with NULs, so the
      // next record starts len bytes after the header.
      at += sizeof event + event.len;
      // Events were lost: any of the files may have changed.
      if (event.mask & IN_Q_OVERFLOW) changed = watchAgain = true;
      const auto folder = Names_.find(event.wd);
      const auto parent = Awaited_.find(event.wd);
      // Events for watches dropped by an earlier rebuild have no entry and are skipped here. So
      // are events with no watch at all, once the overflow check above has seen them.
      if (folder == Names_.end() && parent == Awaited_.end()) continue;
      // Its files went with it, or a folder on the way to them came or went.
      if (event.mask & FolderGone) changed = watchAgain = true;
      if (event.len == 0) continue;
      // strnlen trims the NUL padding that inotify adds after the name.
      const std::string entry(name, strnlen(name, event.len));
      if (folder != Names_.end() && folder->second.contains(entry)) changed = true;
      // For a parent standing in, only a directory entry with an awaited name matters: it is a
      // folder on the way that came or went.
      if (parent != Awaited_.end() && (event.mask & IN_ISDIR) && parent->second.contains(entry))
        changed = watchAgain = true;
    }
  }
  // One rebuild after the whole drain rather than one per event. WatchAll clears both maps, so no
  // iterator into them may be kept across it.
  if (watchAgain) WatchAll();
  return changed;
}

}  // namespace posix
