#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/OutputFolder.h"

namespace {

std::error_code LastError() {
  return {errno, std::generic_category()};
}

struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};

// Read-only as the owner marked it: no write bit at all (root could write it anyway, and must
// not), or no write access for this user.
bool IsReadOnly(const std::filesystem::path& path, const struct stat& info) {
  return (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

std::error_code WriteTemporary(OutputFolder& folder, const std::filesystem::path& name,
                               std::string_view bytes, unsigned mode) {
  std::error_code error;
  std::unique_ptr<NewFile> file = folder.Create(name, error);
  if (!file) return error;
  error = file->Write(bytes.data(), bytes.size());
  if (!error) file->SetPermissions(mode, error);
  const std::error_code closed = file->Close();
  return error ? error : closed;
}

}  // namespace

std::error_code ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  const std::unique_ptr<char, FreeDeleter> real(::realpath(path.c_str(), nullptr));
  if (!real) return LastError();
  const std::filesystem::path target(real.get());
  const std::filesystem::path folderPath = target.parent_path();
  struct stat file {};
  struct stat folderInfo {};
  if (::stat(target.c_str(), &file) != 0 || ::stat(folderPath.c_str(), &folderInfo) != 0)
    return LastError();
  if (!S_ISREG(file.st_mode)) return std::make_error_code(std::errc::invalid_argument);
  if (IsReadOnly(target, file) || IsReadOnly(folderPath, folderInfo))
    return std::make_error_code(std::errc::permission_denied);
  std::error_code error;
  const std::unique_ptr<OutputFolder> folder = OpenOutputFolder(folderPath, error);
  if (!folder) return error;
  // Hidden and named after the process, so that two writers never share one.
  const std::string temporary =
      "." + target.filename().string() + "." + std::to_string(::getpid()) + ".tmp";
  folder->Remove(temporary);  // one a crashed run of this process number left
  error = WriteTemporary(*folder, temporary, bytes, file.st_mode & 07777);
  if (!error) error = folder->Rename(temporary, target.filename());
  if (error) folder->Remove(temporary);
  return error;
}
