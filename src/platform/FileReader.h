#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

// A file read, and sought in, through the C library, which every process has mapped already:
// the C++ file streams would bring the runtime's locale machinery with them, and keep it
// resident.
class FileReader {
 public:
  FileReader() = default;  // no file: reads nothing
  // Opens the file the file system names path for reading; IsOpen tells whether it could.
  explicit FileReader(const std::filesystem::path& path);

  bool IsOpen() const { return File_ != nullptr; }
  // Up to count bytes from the position on; fewer at the end, or after an error (Failed).
  std::size_t Read(void* buffer, std::size_t count);
  // Moves the position to offset bytes from the start; false when it cannot.
  bool Seek(std::uint64_t offset);
  // Whether a read met an error rather than the end.
  bool Failed() const;

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> File_;
};
