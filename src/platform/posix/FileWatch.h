#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace posix {

// Changes to a few files through inotify. Their folders are watched rather than the files,
// so that a file written in place, replaced by a rename (as editors save), created or
// removed is seen alike, and a file that does not exist yet is seen once it does.
class FileWatch {
 public:
  FileWatch();
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Replaces the watched set; false when some folder cannot be watched (the others are).
  bool Watch(const std::vector<std::string>& paths);
  // Readable while changes are waiting; -1 when the system gives no watch.
  int Descriptor() const { return Fd_; }
  // Takes every waiting change without blocking; true when a watched file was among them.
  bool TakeChanges();

 private:
  void Clear();

  int Fd_ = -1;
  // Watch descriptor -> the watched names in its folder.
  std::map<int, std::set<std::string>> Names_;
};

}  // namespace posix
