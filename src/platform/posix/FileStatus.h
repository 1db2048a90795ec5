#pragma once

#include <optional>
#include <string>

#include "platform/FileStatus.h"

namespace posix {

// The status of the file at path (links followed), or nothing when it cannot be had.
std::optional<FileStatus> QueryFileStatus(const std::string& path);

}  // namespace posix
