/*
 * Replaces a file's contents in one step: the bytes go into a temporary file in the same folder,
 * which ReplaceFileW then swaps in for the original.
 */
#include <memory>
#include <string>

#include "platform/OutputFolder.h"
#include "platform/win32/SystemHeaders.h"

namespace {

std::error_code LastError() {
  return {static_cast<int>(GetLastError()), std::system_category()};
}

// The file is closed even after a failed write; the write's error is reported ahead of the
// close's.
std::error_code WriteTemporary(OutputFolder& folder, const std::filesystem::path& name,
                               std::string_view bytes) {
  std::error_code error;
  std::unique_ptr<NewFile> file = folder.Create(name, error);
  if (!file) return error;
  error = file->Write(bytes.data(), bytes.size());
  const std::error_code closed = file->Close();
  return error ? error : closed;
}

}  // namespace

// ReplaceFileW keeps the file's attributes and access rights, which a plain rename would not.
std::error_code ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return std::make_error_code(std::errc::invalid_argument);
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
    return std::make_error_code(std::errc::permission_denied);
  // A bare file name has no parent, so the current folder is used.
  const std::filesystem::path folderPath = path.parent_path().empty() ? "." : path.parent_path();
  std::error_code error;
  const std::unique_ptr<OutputFolder> folder = OpenOutputFolder(folderPath, error);
  if (!folder) return error;
  // For notes.txt in process 4242 the name is .notes.txt.4242.tmp.
  const std::filesystem::path temporary =
      L"." + path.filename().wstring() + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  // A temporary left from an earlier run would make Create fail, since it refuses existing names;
  // the result here is ignored.
  folder->Remove(temporary);
  error = WriteTemporary(*folder, temporary, bytes);
  if (!error && !ReplaceFileW(path.c_str(), (folderPath / temporary).c_str(), nullptr,
                              REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
    error = LastError();
  // On any failure the temporary is removed so that it is not left behind.
  if (error) folder->Remove(temporary);
  return error;
}
