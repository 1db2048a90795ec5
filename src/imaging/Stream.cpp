/*
 * Implements the byte streams the picture loaders read. The TStream helpers rest only on the
 * virtual Size, Position, SetPosition and Read, which the file-backed and in-memory streams
 * provide. Both keep the position within 0..Size, and each read advances it by the bytes actually
 * got.
 */
#include "imaging/Stream.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>

#include "base/Exception.h"
#include "base/Format.h"
#include "base/Messages.h"
#include "platform/CodePage.h"

std::int64_t TStream::Remaining() const {
  // Never negative.
  return std::max<std::int64_t>(Size() - Position(), 0);
}

void TStream::ReadBuffer(void* buffer, std::size_t count) {
  // A zero count never calls Read, and a short read raises an error instead of returning.
  if (count != 0 && Read(buffer, count) != count) throw EReadError(Messages::SReadError);
}

void TStream::Skip(std::uint64_t count) {
  // Clamped to what remains, so Skip never moves past the end.
  const auto step = std::min<std::uint64_t>(count, static_cast<std::uint64_t>(Remaining()));
  SetPosition(Position() + static_cast<std::int64_t>(step));
}

namespace {

[[noreturn]] void RaiseOpenError(const std::string& path) {
  throw EFOpenError(FormatMessage(Messages::SFOpenError, {path}));
}

}  // namespace

// Only regular files are pictures: a directory or a pipe would fail later or block the reader.
TFileStream::TFileStream(const std::string& path, const std::string& shownPath) {
  // Each failure, including filesystem errors reported through error, raises EFOpenError naming
  // shownPath.
  if (path.empty()) RaiseOpenError(shownPath);
  const std::filesystem::path file = FileSystemPath(path);
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) RaiseOpenError(shownPath);
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) RaiseOpenError(shownPath);
  File_ = FileReader(file);
  if (!File_.IsOpen()) RaiseOpenError(shownPath);
  // The size is taken before opening, and seeks clamp to it.
  Size_ = static_cast<std::int64_t>(size);
}

void TFileStream::SetPosition(std::int64_t position) {
  position = std::clamp<std::int64_t>(position, 0, Size_);
  // Position_ changes only if the seek succeeds.
  if (File_.Seek(static_cast<std::uint64_t>(position))) Position_ = position;
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
  const std::size_t got = File_.Read(buffer, count);
  Position_ += static_cast<std::int64_t>(got);
  return got;
}

void TMemoryStream::SetPosition(std::int64_t position) {
  Position_ = std::clamp<std::int64_t>(position, 0, Size());
}

std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
  const auto got = std::min<std::size_t>(count, static_cast<std::size_t>(Remaining()));
  // memcpy is skipped for zero bytes, where an empty vector's data() may be null.
  if (got != 0) std::memcpy(buffer, Bytes_.data() + Position_, got);
  Position_ += static_cast<std::int64_t>(got);
  return got;
}

const std::uint8_t* TMemoryStream::ReadInPlace(std::size_t count) {
  if (count > static_cast<std::size_t>(Remaining())) return nullptr;
  const std::uint8_t* bytes = Bytes_.data() + Position_;
  Position_ += static_cast<std::int64_t>(count);
  // The pointer stays valid only until Bytes_ is replaced, as LoadFromStream does.
  return bytes;
}

void TMemoryStream::LoadFromStream(TStream& source) {
  std::vector<std::uint8_t> bytes;
  try {
    // The bytes go into a local vector first, so a failed allocation or read leaves this stream's
    // bytes and position unchanged.
    bytes.resize(static_cast<std::size_t>(source.Remaining()));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory(Messages::SOutOfMemory);
  }
  source.ReadBuffer(bytes.data(), bytes.size());
  Bytes_ = std::move(bytes);
  Position_ = 0;
}
