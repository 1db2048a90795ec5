#include "platform/win32/FolderWatch.h"

#include "platform/win32/SystemHeaders.h"

#include <algorithm>

#include "platform/win32/Win32Text.h"

namespace {

constexpr DWORD FolderChanges =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return slash == 0 || (slash == 2 && path[1] == ':') ? path.substr(0, slash + 1)
                                                      : path.substr(0, slash);
}

}  // namespace

FolderWatch::~FolderWatch() {
  Clear();
}

void FolderWatch::Clear() {
  for (void* handle : Handles_) FindCloseChangeNotification(handle);
  Handles_.clear();
  Files_.clear();
}

std::optional<FolderWatch::Stamp> FolderWatch::StampOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data))
    return std::nullopt;
  return Stamp{std::uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow,
               std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 |
                   data.ftLastWriteTime.dwLowDateTime};
}

bool FolderWatch::Watch(const std::vector<std::string>& paths) {
  Clear();
  bool all = true;
  std::vector<std::string> folders;
  for (const std::string& path : paths) {
    Files_.push_back(File{path, StampOf(path)});
    const std::string folder = FolderOf(path);
    if (std::find(folders.begin(), folders.end(), folder) != folders.end()) continue;
    folders.push_back(folder);
    HANDLE handle = FindFirstChangeNotificationW(WidePath(folder).c_str(), FALSE, FolderChanges);
    if (handle == INVALID_HANDLE_VALUE) {
      all = false;
      continue;
    }
    Handles_.push_back(handle);
  }
  return all;
}

bool FolderWatch::TakeChanges() {
  bool signalled = false;
  for (void* handle : Handles_) {
    if (WaitForSingleObject(handle, 0) != WAIT_OBJECT_0) continue;
    signalled = true;
    FindNextChangeNotification(handle);
  }
  if (!signalled) return false;
  bool changed = false;
  for (File& file : Files_) {
    const std::optional<Stamp> now = StampOf(file.Path);
    if (now == file.Last) continue;
    file.Last = now;
    changed = true;
  }
  return changed;
}
