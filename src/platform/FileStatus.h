#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What tells one state of a file on disk from another, without reading it.
struct FileStatus {
  std::uint64_t Size = 0;
  std::int64_t ModifiedSeconds = 0;
  std::int64_t ModifiedNanoseconds = 0;
  std::uint64_t Inode = 0;
  std::uint64_t Device = 0;
  bool IsRegularFile = false;

  friend bool operator==(const FileStatus&, const FileStatus&) = default;
};

// The status of the file at path (links followed), or nothing when it cannot be had.
std::optional<FileStatus> QueryFileStatus(const std::string& path);
