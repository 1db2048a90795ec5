/*
 * Turns what stat reports into the platform's file status, keeping the modification time to the
 * nanosecond along with the inode and device numbers.
 */
#include "platform/posix/FileStatus.h"

#include <sys/stat.h>

namespace posix {

std::optional<FileStatus> QueryFileStatus(const std::string& path) {
  struct stat info {};
  // Any failure, whether the file is missing or unreadable, gives nothing; the reason is not
  // passed on.
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return StatusOf(info);
}

FileStatus StatusOf(const struct stat& info) {
  FileStatus status;
  status.Size = static_cast<std::uint64_t>(info.st_size);
  status.ModifiedSeconds = info.st_mtim.tv_sec;
  status.ModifiedNanoseconds = info.st_mtim.tv_nsec;
  status.Inode = info.st_ino;
  status.Device = info.st_dev;
  status.IsRegularFile = S_ISREG(info.st_mode);
  return status;
}

}  // namespace posix
