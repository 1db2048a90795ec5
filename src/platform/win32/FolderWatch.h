#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Changes to a few files through the system's change notifications. The system tells only
// that something in a folder changed, so each watched file's size and time of writing are
// compared with what they were, and only a change of a watched file counts; a file written
// in place, replaced, created or removed alike.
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

  std::vector<void*> Handles_;
  std::vector<File> Files_;
};
