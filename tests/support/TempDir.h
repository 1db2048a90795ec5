#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

// What the system's paths end a folder's name with.
#ifdef _WIN32
inline constexpr const char* FolderEnd = "\\";
#else
inline constexpr const char* FolderEnd = "/";
#endif

// A fresh directory under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    // A new name until one is free: creating a directory that exists fails, so no other
    // process's directory is ever taken over.
    std::random_device seed;
    std::mt19937_64 names(seed());
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path candidate = base / ("autorun-test-" + std::to_string(names()));
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error)) {
        Path_ = candidate;
        return;
      }
    }
    throw std::runtime_error("no fresh temporary directory");
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(Path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return Path_; }

  // Writes bytes to name inside the directory (making its folders) and returns the file's
  // full path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path file = Path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return file.string();
  }

 private:
  std::filesystem::path Path_;
};
