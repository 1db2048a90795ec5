#include "platform/posix/FileWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace posix {

namespace {

constexpr std::uint32_t FolderEvents =
    IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

struct SplitPath {
  std::string Folder;
  std::string Name;
};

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
  for (const auto& [wd, names] : Names_) inotify_rm_watch(Fd_, wd);
  Names_.clear();
}

bool FileWatch::Watch(const std::vector<std::string>& paths) {
  if (Fd_ < 0) return paths.empty();
  Clear();
  bool all = true;
  for (const std::string& path : paths) {
    const SplitPath split = Split(path);
    const int wd = inotify_add_watch(Fd_, split.Folder.c_str(), FolderEvents);
    if (wd < 0) {
      all = false;
      continue;
    }
    Names_[wd].insert(split.Name);
  }
  return all;
}

bool FileWatch::TakeChanges() {
  if (Fd_ < 0) return false;
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t length = read(Fd_, buffer, sizeof buffer);
    if (length <= 0) break;
    for (std::size_t at = 0; at + sizeof(inotify_event) <= static_cast<std::size_t>(length);) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof event;
      at += sizeof event + event.len;
      // Events were lost: any of the files may have changed.
      if (event.mask & IN_Q_OVERFLOW) changed = true;
      const auto folder = Names_.find(event.wd);
      if (folder == Names_.end() || event.len == 0) continue;
      if (folder->second.contains(std::string(name, strnlen(name, event.len)))) changed = true;
    }
  }
  return changed;
}

}  // namespace posix
