/*
 * Implements the output folder, new file and source file over POSIX descriptors. An opened
 * folder's descriptor is the base of every mkdirat, openat, renameat and unlinkat, so names are
 * looked up inside that folder and not through its path again. Each object owns one Descriptor,
 * closed when it is destroyed; Release hands it on, as OpenSourceFile does once its checks pass.
 * Failures come back as generic-category codes taken from errno.
 */
#include "platform/OutputFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/FileStatus.h"

namespace {

// Must run straight after the failing call, before anything else can change errno.
std::error_code LastError() {
  return {errno, std::generic_category()};
}

// One descriptor, closed once.
class Descriptor {
 public:
  explicit Descriptor(int fd) : Fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (Fd_ >= 0) ::close(Fd_);
  }
  int Get() const { return Fd_; }
  int Release() {
    const int fd = Fd_;
    Fd_ = -1;
    return fd;
  }
  // Closes it now, for the close's own failure.
  std::error_code Close() {
    // The descriptor is marked gone before closing, so the destructor does not close it a second
    // time even when this close fails.
    const int fd = Fd_;
    Fd_ = -1;
    return ::close(fd) == 0 ? std::error_code() : LastError();
  }

 private:
  int Fd_;
};

class PosixNewFile final : public NewFile {
 public:
  explicit PosixNewFile(int fd) : Fd_(fd) {}
  // Loops because write may take fewer bytes than asked; an interrupted write is retried, and a
  // write of zero bytes gives io_error so the loop cannot spin.
  std::error_code Write(const char* data, std::size_t size) override {
    while (size > 0) {
      const ssize_t written = ::write(Fd_.Get(), data, size);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0)
        return written < 0 ? LastError() : std::make_error_code(std::errc::io_error);
      data += written;
      size -= static_cast<std::size_t>(written);
    }
    return {};
  }
  unsigned SetPermissions(unsigned mode, std::error_code& error) override {
    struct stat info {};
    // The mode returned is the one fstat reads back after fchmod, not the one asked for; 0 with
    // error set on failure.
    if (::fchmod(Fd_.Get(), static_cast<mode_t>(mode)) != 0 || ::fstat(Fd_.Get(), &info) != 0) {
      error = LastError();
      return 0;
    }
    return info.st_mode & 07777;
  }
  std::error_code Close() override {
    // The file system's own write-back failure (a full disk) surfaces at the sync or the close.
    if (::fsync(Fd_.Get()) != 0 && errno != EINVAL) {
      // EINVAL, a file that cannot be synced, goes on to the plain close; any other sync error is
      // returned in place of the close's result.
      const std::error_code error = LastError();
      Fd_.Close();
      return error;
    }
    return Fd_.Close();
  }

 private:
  Descriptor Fd_;
};

class PosixSourceFile final : public SourceFile {
 public:
  PosixSourceFile(int fd, const struct stat& info)
      : Fd_(fd), Status_(posix::StatusOf(info)), Mode_(info.st_mode & 07777) {}
  // Returns 0 both at end of file and on failure; only error tells them apart.
  std::size_t Read(char* data, std::size_t size, std::error_code& error) override {
    for (;;) {
      const ssize_t got = ::read(Fd_.Get(), data, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) {
        error = LastError();
        return 0;
      }
    }
  }
  const FileStatus& Status() const override { return Status_; }
  unsigned Permissions() const override { return Mode_; }

 private:
  Descriptor Fd_;
  FileStatus Status_;
  unsigned Mode_;
};

class PosixOutputFolder final : public OutputFolder {
 public:
  explicit PosixOutputFolder(int fd) : Fd_(fd) {}

  std::unique_ptr<OutputFolder> Folder(const std::filesystem::path& name, bool& made,
                                       std::error_code& error) override {
    // made is true only when this call created the folder; an existing entry is opened, and
    // O_DIRECTORY with O_NOFOLLOW refuses a link or a file in its place.
    made = ::mkdirat(Fd_.Get(), name.c_str(), 0777) == 0;
    if (!made && errno != EEXIST) {
      error = LastError();
      return nullptr;
    }
    const int fd =
        ::openat(Fd_.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      error = LastError();
      return nullptr;
    }
    return std::make_unique<PosixOutputFolder>(fd);
  }

  std::unique_ptr<NewFile> Create(const std::filesystem::path& name,
                                  std::error_code& error) override {
    // O_EXCL fails when the name exists, so Create never writes into an existing file; the 0666
    // mode is cut by the process umask.
    const int fd = ::openat(Fd_.Get(), name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      error = LastError();
      return nullptr;
    }
    return std::make_unique<PosixNewFile>(fd);
  }

  std::error_code Rename(const std::filesystem::path& from,
                         const std::filesystem::path& to) override {
    return ::renameat(Fd_.Get(), from.c_str(), Fd_.Get(), to.c_str()) == 0 ? std::error_code()
                                                                           : LastError();
  }

  std::error_code Remove(const std::filesystem::path& name) override {
    if (::unlinkat(Fd_.Get(), name.c_str(), 0) == 0) return {};
    // Without a flag unlinkat refuses a folder with EISDIR or EPERM; the name is then tried again
    // as an empty folder.
    if (errno != EISDIR && errno != EPERM) return LastError();
    return ::unlinkat(Fd_.Get(), name.c_str(), AT_REMOVEDIR) == 0 ? std::error_code() : LastError();
  }

 private:
  Descriptor Fd_;
};

}  // namespace

std::unique_ptr<OutputFolder> OpenOutputFolder(const std::filesystem::path& path,
                                               std::error_code& error) {
  // Unlike Folder, this follows links, including a link as the last name.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = LastError();
    return nullptr;
  }
  return std::make_unique<PosixOutputFolder>(fd);
}

std::unique_ptr<SourceFile> OpenSourceFile(const std::filesystem::path& path,
                                           std::error_code& error, bool followLinks) {
  // Non-blocking: a FIFO put in a file's place must not hold the open up.
  const int fd =
      ::open(path.c_str(), O_RDONLY | (followLinks ? 0 : O_NOFOLLOW) | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = LastError();
    return nullptr;
  }
  // Owns fd from here, so each early return below closes it.
  Descriptor descriptor(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = LastError();
    return nullptr;
  }
  // Only regular files are read; a folder, device or FIFO gives invalid_argument.
  if (!S_ISREG(info.st_mode)) {
    error = std::make_error_code(std::errc::invalid_argument);
    return nullptr;
  }
  // Reads block as usual from here on.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<PosixSourceFile>(descriptor.Release(), info);
}

std::optional<FileStatus> QueryPathStatus(const std::filesystem::path& path, bool followLinks) {
  struct stat info {};
  const int result = followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
  // Any failure, a missing path included, gives nullopt with no reason.
  if (result != 0) return std::nullopt;
  return posix::StatusOf(info);
}
