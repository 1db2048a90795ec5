#include "platform/posix/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace posix {

namespace {

// Room enough for any window id in decimal.
constexpr std::size_t PublishedLimit = 64;

// A folder (not a link to one) of the user's own, closed to everyone else.
bool IsPrivateFolder(const std::string& path) {
  struct stat status {};
  if (path.empty() || path.front() != '/' || lstat(path.c_str(), &status) != 0) return false;
  return S_ISDIR(status.st_mode) && status.st_uid == geteuid() && (status.st_mode & 077) == 0;
}

}  // namespace

std::string PrivateRuntimeFolder(const std::string& fallbackParent) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && IsPrivateFolder(runtime)) return runtime;
  const std::string own = fallbackParent + "/autorun-" + std::to_string(geteuid());
  // An existing one is taken only when it is ours and closed: the parent is shared.
  if (mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return IsPrivateFolder(own) ? own : std::string();
}

InstanceLock::InstanceLock(const std::string& folder, const std::string& name) {
  if (folder.empty()) return;
  Path_ = folder + "/" + name + ".lock";
  // A holder that ends removes the file: a lock taken on the file it just removed is tried
  // again on the new one.
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (TryLock()) return;
  }
}

// True when settled: held, held elsewhere, or no lock to be had.
bool InstanceLock::TryLock() {
  if (Fd_ >= 0) close(Fd_);
  Fd_ = open(Path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (Fd_ < 0) return true;
  if (flock(Fd_, LOCK_EX | LOCK_NB) != 0) {
    HeldElsewhere_ = errno == EWOULDBLOCK;
    return true;
  }
  struct stat opened {
  }, named{};
  if (fstat(Fd_, &opened) != 0 || stat(Path_.c_str(), &named) != 0 ||
      opened.st_ino != named.st_ino || opened.st_dev != named.st_dev) {
    return false;
  }
  Held_ = true;
  return true;
}

InstanceLock::~InstanceLock() {
  if (Held_) unlink(Path_.c_str());
  if (Fd_ >= 0) close(Fd_);
}

void InstanceLock::Publish(std::string_view text) {
  if (!Held_ || text.size() > PublishedLimit) return;
  if (ftruncate(Fd_, 0) != 0) return;
  [[maybe_unused]] const ssize_t written = pwrite(Fd_, text.data(), text.size(), 0);
}

std::string InstanceLock::Published() const {
  if (Fd_ < 0) return {};
  char buffer[PublishedLimit];
  const ssize_t read = pread(Fd_, buffer, sizeof buffer, 0);
  return read > 0 ? std::string(buffer, static_cast<std::size_t>(read)) : std::string();
}

}  // namespace posix
