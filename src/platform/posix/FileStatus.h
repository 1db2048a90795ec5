#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/FileStatus.h"

namespace posix {

// The status of the file at path (links followed), or nothing when it cannot be had.
std::optional<FileStatus> QueryFileStatus(const std::string& path);

// What stat gave, as the platform's file status.
FileStatus StatusOf(const struct stat& info);

}  // namespace posix
