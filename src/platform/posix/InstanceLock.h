#pragma once

#include <string>
#include <string_view>

namespace posix {

// The lock of one launcher's menu folder: a file named for it in a folder only the user can
// write, held with flock, which the kernel lets go when the process ends however it ends, so
// that a crash leaves no stale lock (only the file, which the next start takes over). The
// holder publishes a short text (its window) in the file for a later start to read, and
// removes the file when it ends.
class InstanceLock {
 public:
  // Tries to take the lock called name (InstanceName) in folder; an empty folder gives no
  // lock at all.
  InstanceLock(const std::string& folder, const std::string& name);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Another process (or another lock of this one) holds it.
  bool HeldElsewhere() const { return HeldElsewhere_; }
  // Replaces the published text; only while this lock is held.
  void Publish(std::string_view text);
  // What the holder published; empty when nothing (yet).
  std::string Published() const;

 private:
  bool TryLock();

  std::string Path_;
  int Fd_ = -1;
  bool Held_ = false;
  bool HeldElsewhere_ = false;
};

// The folder for the user's locks: $XDG_RUNTIME_DIR when it is an absolute folder the user
// owns that no one else may enter, else fallbackParent/autorun-UID made so (or found so);
// empty when neither can be had.
std::string PrivateRuntimeFolder(const std::string& fallbackParent = "/tmp");

}  // namespace posix
