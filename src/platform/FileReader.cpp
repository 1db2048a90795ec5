#include "platform/FileReader.h"

#include <limits>

namespace {

std::FILE* OpenForReading(const std::filesystem::path& path) {
#ifdef _WIN32
  // The wide name: a narrow one would be taken in the system code page.
  return _wfopen(path.c_str(), L"rb");
#else
  // Not inherited by the programs the launcher starts.
  return std::fopen(path.c_str(), "rbe");
#endif
}

}  // namespace

FileReader::FileReader(const std::filesystem::path& path) : File_(OpenForReading(path)) {}

std::size_t FileReader::Read(void* buffer, std::size_t count) {
  if (!File_ || count == 0) return 0;
  return std::fread(buffer, 1, count, File_.get());
}

bool FileReader::Seek(std::uint64_t offset) {
  if (!File_) return false;
#ifdef _WIN32
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<__int64>::max())) return false;
  return _fseeki64(File_.get(), static_cast<__int64>(offset), SEEK_SET) == 0;
#else
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
  return fseeko(File_.get(), static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

bool FileReader::Failed() const {
  return !File_ || std::ferror(File_.get()) != 0;
}
