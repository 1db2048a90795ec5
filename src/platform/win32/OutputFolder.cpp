/*
 * Gives the program a folder to write into and files to read from, over the Win32 file calls.
 * OpenOutputFolder checks that a path is a directory and wraps it in a Win32OutputFolder, which
 * joins each name to its held path to make subfolders, create new files, rename and remove. Each
 * new file is a Win32NewFile that writes in chunks and flushes on Close. OpenSourceFile and
 * QueryPathStatus open a handle, read its BY_HANDLE_FILE_INFORMATION and turn it into a FileStatus
 * through StatusOf, and errors come back as system-category codes built from GetLastError.
 */
#include "platform/OutputFolder.h"

#include "platform/win32/SystemHeaders.h"

// Windows gives no folder descriptor to create names under: the folder is held by its path,
// and a name that turns out to be a link (a reparse point) is refused as on POSIX.
namespace {

// Must be called right after the failing call, before any other call can change the thread's last
// error.
std::error_code LastError() {
  return {static_cast<int>(GetLastError()), std::system_category()};
}

// Lets Handle close a raw HANDLE when it goes out of scope, so every early return in this file
// releases the handle.
struct HandleCloser {
  void operator()(void* handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

class Win32NewFile final : public NewFile {
 public:
  explicit Win32NewFile(HANDLE handle) : Handle_(handle) {}
  std::error_code Write(const char* data, std::size_t size) override {
    while (size > 0) {
      // Each call is capped so the count fits the DWORD that WriteFile takes; a larger buffer goes
      // out over several passes.
      const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
      DWORD written = 0;
      if (!WriteFile(Handle_.get(), data, chunk, &written, nullptr)) return LastError();
      // A call that succeeds yet writes nothing would loop forever, so it ends the write as an I/O
      // error.
      if (written == 0) return std::make_error_code(std::errc::io_error);
      data += written;
      size -= written;
    }
    return {};
  }
  // No permission bits are kept here: 0 is returned and the error is left untouched.
  unsigned SetPermissions(unsigned, std::error_code&) override { return 0; }
  std::error_code Close() override {
    // Buffers are flushed before closing so that a write the disk refuses shows up as an error
    // here; a flush error is reported ahead of a close error.
    const bool flushed = FlushFileBuffers(Handle_.get());
    const std::error_code error = flushed ? std::error_code() : LastError();
    // release() hands the handle to CloseHandle and leaves Handle_ empty, so the destructor does
    // not close it a second time.
    if (!CloseHandle(Handle_.release()) && !error) return LastError();
    return error;
  }

 private:
  Handle Handle_;
};

class Win32SourceFile final : public SourceFile {
 public:
  Win32SourceFile(HANDLE handle, const FileStatus& status) : Handle_(handle), Status_(status) {}
  // One ReadFile call, capped like Write; the count read is returned even when the call fails, and
  // 0 with no error means end of file.
  std::size_t Read(char* data, std::size_t size, std::error_code& error) override {
    const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!ReadFile(Handle_.get(), data, chunk, &got, nullptr)) error = LastError();
    return got;
  }
  const FileStatus& Status() const override { return Status_; }
  unsigned Permissions() const override { return 0; }

 private:
  Handle Handle_;
  FileStatus Status_;
};

FileStatus StatusOf(const BY_HANDLE_FILE_INFORMATION& info) {
  FileStatus status;
  // The two halves join into 64 bits: nFileSizeHigh 1 and nFileSizeLow 5 give 4294967301.
  status.Size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  status.Inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  status.Device = info.dwVolumeSerialNumber;
  // Directories and reparse points, links among them, are never counted as regular files.
  status.IsRegularFile =
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
  return status;
}

// True when the attributes cannot be read, when the name is a reparse point, or when it is not a
// directory.
bool IsLinkOrNoFolder(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes == INVALID_FILE_ATTRIBUTES ||
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

class Win32OutputFolder final : public OutputFolder {
 public:
  explicit Win32OutputFolder(std::filesystem::path path) : Path_(std::move(path)) {}

  std::unique_ptr<OutputFolder> Folder(const std::filesystem::path& name, bool& made,
                                       std::error_code& error) override {
    const std::filesystem::path path = Path_ / name;
    // made is true only when this call created the folder; a name that already exists is accepted
    // here and checked below.
    made = CreateDirectoryW(path.c_str(), nullptr) != 0;
    if (!made && GetLastError() != ERROR_ALREADY_EXISTS) {
      error = LastError();
      return nullptr;
    }
    // The check runs after creation because a name that already existed may be a file or a link.
    if (IsLinkOrNoFolder(path)) {
      error = std::make_error_code(std::errc::not_a_directory);
      return nullptr;
    }
    return std::make_unique<Win32OutputFolder>(path);
  }

  std::unique_ptr<NewFile> Create(const std::filesystem::path& name,
                                  std::error_code& error) override {
    // CREATE_NEW fails when the name exists, so no file or link already there is ever written
    // through; share mode 0 keeps other openers out while the file is open.
    HANDLE handle = CreateFileW((Path_ / name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      error = LastError();
      return nullptr;
    }
    return std::make_unique<Win32NewFile>(handle);
  }

  std::error_code Rename(const std::filesystem::path& from,
                         const std::filesystem::path& to) override {
    // An existing file at the target name is replaced.
    return MoveFileExW((Path_ / from).c_str(), (Path_ / to).c_str(), MOVEFILE_REPLACE_EXISTING)
               ? std::error_code()
               : LastError();
  }

  std::error_code Remove(const std::filesystem::path& name) override {
    const std::filesystem::path path = Path_ / name;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
    // Directories go to RemoveDirectoryW, which removes only an empty one; anything else goes to
    // DeleteFileW.
    const bool removed = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                             ? RemoveDirectoryW(path.c_str())
                             : DeleteFileW(path.c_str());
    return removed ? std::error_code() : LastError();
  }

 private:
  std::filesystem::path Path_;
};

}  // namespace

std::unique_ptr<OutputFolder> OpenOutputFolder(const std::filesystem::path& path,
                                               std::error_code& error) {
  // Only the directory flag is checked here, so the top folder is not refused for being a reparse
  // point.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    error = std::make_error_code(std::errc::not_a_directory);
    return nullptr;
  }
  return std::make_unique<Win32OutputFolder>(path);
}

std::unique_ptr<SourceFile> OpenSourceFile(const std::filesystem::path& path,
                                           std::error_code& error, bool followLinks) {
  // The share flags let others read, write or delete the file meanwhile; without followLinks a
  // link is opened itself rather than its target.
  HANDLE raw = CreateFileW(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (raw == INVALID_HANDLE_VALUE) {
    error = LastError();
    return nullptr;
  }
  Handle handle(raw);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(raw, &info)) {
    error = LastError();
    return nullptr;
  }
  // Opened with FILE_FLAG_OPEN_REPARSE_POINT, a link carries the reparse attribute, so it is
  // refused here just like a directory.
  if ((info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    error = std::make_error_code(std::errc::invalid_argument);
    return nullptr;
  }
  return std::make_unique<Win32SourceFile>(handle.release(), StatusOf(info));
}

std::optional<FileStatus> QueryPathStatus(const std::filesystem::path& path, bool followLinks) {
  // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open directories too; access 0 asks only for the
  // file's information.
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  HANDLE raw = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, flags, nullptr);
  // Any failure to open or to query reads as no status at all.
  if (raw == INVALID_HANDLE_VALUE) return std::nullopt;
  Handle handle(raw);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(raw, &info)) return std::nullopt;
  return StatusOf(info);
}
