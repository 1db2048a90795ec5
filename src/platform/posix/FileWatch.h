#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace posix {

// Changes to a few files through inotify. Their folders are watched rather than the files,
// so that a file written in place, replaced by a rename (as editors save), created or
// removed is seen alike, and a file that does not exist yet is seen once it does. A folder
// that is removed, moved away or replaced is watched again by its path; while it is missing,
// its nearest existing parent is watched until it is back.
class FileWatch {
 public:
  FileWatch();
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Replaces the watched set; false when some folder cannot be watched (the others are, and
  // a missing one through its parent).
  bool Watch(const std::vector<std::string>& paths);
  // Readable while changes are waiting; -1 when the system gives no watch.
  int Descriptor() const { return Fd_; }
  // Takes every waiting change without blocking; true when a watched file was among them.
  bool TakeChanges();

 private:
  void Clear();
  bool WatchAll();
  void WatchNearestParent(const std::string& folder);

  int Fd_ = -1;
  std::vector<std::string> Paths_;
  // Watch descriptor -> the watched names in its folder.
  std::map<int, std::set<std::string>> Names_;
  // Watch descriptor of a parent standing in -> the names in it on the way to missing folders.
  std::map<int, std::set<std::string>> Awaited_;
};

}  // namespace posix
