#pragma once

#include <cstdint>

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
