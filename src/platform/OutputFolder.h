#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/FileStatus.h"

// A file being written that nobody else had: every write and the close report their failure.
class NewFile {
 public:
  virtual ~NewFile() = default;
  virtual std::error_code Write(const char* data, std::size_t size) = 0;
  // Sets the permission bits (POSIX mode bits; nothing on Windows) and gives those the file
  // system kept.
  virtual unsigned SetPermissions(unsigned mode, std::error_code& error) = 0;
  // Everything written is on its way to the disk; a failure here is a failed write.
  virtual std::error_code Close() = 0;
};

// A file opened for reading without following a link.
class SourceFile {
 public:
  virtual ~SourceFile() = default;
  // Up to size bytes; 0 at the end.
  virtual std::size_t Read(char* data, std::size_t size, std::error_code& error) = 0;
  virtual const FileStatus& Status() const = 0;
  virtual unsigned Permissions() const = 0;  // POSIX mode bits; 0 on Windows
};

// A folder written to by names relative to itself. Where the system can, it is held open, so
// that a folder swapped for a link after it was opened changes nothing; no call follows a link
// in the name it is given.
class OutputFolder {
 public:
  virtual ~OutputFolder() = default;
  // The subfolder name, made when missing (made tells); an error when it is a link or no folder.
  virtual std::unique_ptr<OutputFolder> Folder(const std::filesystem::path& name, bool& made,
                                               std::error_code& error) = 0;
  // A new file: fails when anything, a link included, is at name already.
  virtual std::unique_ptr<NewFile> Create(const std::filesystem::path& name,
                                          std::error_code& error) = 0;
  // Moves from onto to, replacing what is there.
  virtual std::error_code Rename(const std::filesystem::path& from,
                                 const std::filesystem::path& to) = 0;
  // A file, a link or an empty folder; never what a link points to.
  virtual std::error_code Remove(const std::filesystem::path& name) = 0;
};

// The folder at path (a link to it is followed: the user named it).
std::unique_ptr<OutputFolder> OpenOutputFolder(const std::filesystem::path& path,
                                               std::error_code& error);

// The file at path, refused when it is no regular file (looked at after opening, and the
// open never waits for a writer); a link is not followed unless followLinks.
std::unique_ptr<SourceFile> OpenSourceFile(const std::filesystem::path& path,
                                           std::error_code& error, bool followLinks = false);

// The status of what is at path, the link itself when followLinks is false; nothing when it
// cannot be had. Device and inode tell one file or folder from every other.
std::optional<FileStatus> QueryPathStatus(const std::filesystem::path& path, bool followLinks);

// Replaces the file at path (a link's target, not the link) with bytes: written under a
// temporary name in the same folder with the file's permissions, then renamed over it, so that
// a reader sees the old file or the new one and a failure leaves the old one as it was. A file
// or folder marked read-only (no write permission at all, or the read-only attribute) is
// refused with permission_denied, whoever runs the program.
std::error_code ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes);
