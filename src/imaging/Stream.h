#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileReader.h"

// A sequence of bytes with a position, read by the picture loaders.
class TStream {
 public:
  virtual ~TStream() = default;

  virtual std::int64_t Size() const = 0;
  virtual std::int64_t Position() const = 0;
  // Moves the position; it is kept between 0 and Size.
  virtual void SetPosition(std::int64_t position) = 0;
  // Reads up to count bytes and returns how many it got.
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  // When the stream holds its bytes in memory: the next count bytes in place, read past.
  // Otherwise, or when fewer are left, nothing, and the position stays.
  virtual const std::uint8_t* ReadInPlace(std::size_t) { return nullptr; }

  std::int64_t Remaining() const;
  // Reads exactly count bytes or raises EReadError "Stream read error".
  void ReadBuffer(void* buffer, std::size_t count);
  // Moves the position count bytes on, stopping at the end.
  void Skip(std::uint64_t count);
};

// An open file, read only. The file is closed when the stream goes.
class TFileStream : public TStream {
 public:
  // Opens an existing regular file for reading; raises EFOpenError "Cannot open file %s" with
  // the path as passed, or with shownPath, when that is not possible.
  explicit TFileStream(const std::string& path) : TFileStream(path, path) {}
  TFileStream(const std::string& path, const std::string& shownPath);

  std::int64_t Size() const override { return Size_; }
  std::int64_t Position() const override { return Position_; }
  void SetPosition(std::int64_t position) override;
  std::size_t Read(void* buffer, std::size_t count) override;

 private:
  FileReader File_;
  std::int64_t Size_ = 0;
  std::int64_t Position_ = 0;
};

// Bytes held in memory.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<std::uint8_t> bytes) : Bytes_(std::move(bytes)) {}

  std::int64_t Size() const override { return static_cast<std::int64_t>(Bytes_.size()); }
  std::int64_t Position() const override { return Position_; }
  void SetPosition(std::int64_t position) override;
  std::size_t Read(void* buffer, std::size_t count) override;
  const std::uint8_t* ReadInPlace(std::size_t count) override;

  const std::vector<std::uint8_t>& Bytes() const { return Bytes_; }
  // Replaces the contents with the rest of source (from its position), read as a whole.
  void LoadFromStream(TStream& source);

 private:
  std::vector<std::uint8_t> Bytes_;
  std::int64_t Position_ = 0;
};
