#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Changes to a few files through the system's change notifications. The system tells only
// that something in a folder changed, so each watched file's size and time of writing are
// compared with what they were, and only a change of a watched file counts; a file written
// in place, replaced, created or removed alike. A folder's own removal or replacement tells
// its handle nothing, so each folder's parent is watched for folder names too, and any such
// change watches every path again; a missing folder is awaited through its nearest existing
// parent.
class FolderWatch {
 public:
  FolderWatch() = default;
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Replaces the watched set; false when some folder cannot be watched (the others are).
  bool Watch(const std::vector<std::string>& paths);
  // The system's notification handles: signalled while a folder's change waits.
  const std::vector<void*>& Handles() const { return Handles_; }
  // Takes the signalled notifications without blocking; true when a watched file changed.
  bool TakeChanges();

 private:
  struct Stamp {
    std::uint64_t Size = 0;
    std::uint64_t Written = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  struct File {
    std::string Path;
    std::optional<Stamp> Last;
  };
  static std::optional<Stamp> StampOf(const std::string& path);
  void Clear();
  bool Open(const std::vector<std::string>& paths);
  bool WatchRoad(const std::string& folder);
  void Rewatch();

  std::vector<std::string> Paths_;
  // The folders' handles, then the handles of the roads to them (their parents, or the nearest
  // existing parent of a missing one), watched for folder names only.
  std::vector<void*> Handles_;
  std::size_t FolderHandles_ = 0;
  std::vector<File> Files_;
};
