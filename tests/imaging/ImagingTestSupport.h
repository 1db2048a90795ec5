#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "imaging/Bitmap.h"
#include "imaging/Icon.h"
#include "imaging/Stream.h"

using Bytes = std::vector<std::uint8_t>;

// Little-endian byte building for inline file fixtures.
inline void Put16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
inline void Put32(Bytes& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}
inline void PutBytes(Bytes& out, const Bytes& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// The fields of a bitmap fixture; the file is built in the order the reader expects.
struct BitmapFields {
  std::uint32_t HeaderSize = 40;
  std::int32_t Width = 1;
  std::int32_t Height = 1;
  std::uint16_t Planes = 1;
  std::uint16_t BitCount = 24;
  std::uint32_t Compression = 0;
  std::uint32_t SizeImage = 0;
  std::uint32_t ClrUsed = 0;
  Bytes Masks;       // written after a 40-byte header, or inside a larger one
  Bytes ColorTable;  // as stored
  Bytes Gap;         // bytes between the colour table and the pixels
  Bytes Pixels;      // as stored
};

inline Bytes MakeBitmapFile(const BitmapFields& fields) {
  Bytes header;
  Put32(header, fields.HeaderSize);
  if (fields.HeaderSize == 12) {
    Put16(header, static_cast<std::uint32_t>(fields.Width));
    Put16(header, static_cast<std::uint32_t>(fields.Height));
    Put16(header, fields.Planes);
    Put16(header, fields.BitCount);
  } else {
    Put32(header, static_cast<std::uint32_t>(fields.Width));
    Put32(header, static_cast<std::uint32_t>(fields.Height));
    Put16(header, fields.Planes);
    Put16(header, fields.BitCount);
    Put32(header, fields.Compression);
    Put32(header, fields.SizeImage);
    Put32(header, 2835);
    Put32(header, 2835);
    Put32(header, fields.ClrUsed);
    Put32(header, 0);
    if (fields.HeaderSize > 40) PutBytes(header, fields.Masks);
    header.resize(fields.HeaderSize, 0);
    if (fields.HeaderSize == 40) PutBytes(header, fields.Masks);
  }
  const auto offset =
      static_cast<std::uint32_t>(14 + header.size() + fields.ColorTable.size() + fields.Gap.size());
  Bytes file = {'B', 'M'};
  Put32(file, static_cast<std::uint32_t>(offset + fields.Pixels.size()));
  Put32(file, 0);
  Put32(file, offset);
  PutBytes(file, header);
  PutBytes(file, fields.ColorTable);
  PutBytes(file, fields.Gap);
  PutBytes(file, fields.Pixels);
  return file;
}

// A stream of any size without the memory: the prefix, then zero bytes made as they are read.
// It counts what was read, so that a test can hold a reader to what it needs.
class TZeroTailStream : public TStream {
 public:
  TZeroTailStream(Bytes prefix, std::int64_t size) : Prefix_(std::move(prefix)), Size_(size) {}

  std::int64_t Size() const override { return Size_; }
  std::int64_t Position() const override { return Position_; }
  void SetPosition(std::int64_t position) override {
    Position_ = std::clamp<std::int64_t>(position, 0, Size_);
  }
  std::size_t Read(void* buffer, std::size_t count) override {
    const auto got = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(count), Size_ - Position_));
    auto* out = static_cast<std::uint8_t*>(buffer);
    const auto at = static_cast<std::size_t>(Position_);
    const std::size_t fromPrefix = at < Prefix_.size() ? std::min(got, Prefix_.size() - at) : 0;
    if (fromPrefix != 0) std::memcpy(out, Prefix_.data() + at, fromPrefix);
    std::memset(out + fromPrefix, 0, got - fromPrefix);
    Position_ += static_cast<std::int64_t>(got);
    BytesRead_ += static_cast<std::int64_t>(got);
    return got;
  }
  std::int64_t BytesRead() const { return BytesRead_; }

 private:
  Bytes Prefix_;
  std::int64_t Size_;
  std::int64_t Position_ = 0;
  std::int64_t BytesRead_ = 0;
};

inline std::string TestDataPath(const std::string& relative) {
  const char* root = std::getenv("AUTORUN_TEST_DATA");
  return std::string(root ? root : "tests/data") + "/" + relative;
}

inline Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void LoadBitmapBytes(TBitmap& bitmap, const Bytes& bytes) {
  TMemoryStream stream(bytes);
  bitmap.LoadFromStream(stream);
}

inline void LoadIconBytes(TIcon& icon, const Bytes& bytes) {
  TMemoryStream stream(bytes);
  icon.LoadFromStream(stream);
}

// The class name and message of what fn raised; empty when it raised nothing.
template <typename Fn>
std::string FailureOf(Fn&& fn) {
  try {
    fn();
  } catch (const Exception& error) {
    return std::string(error.ClassName()) + ": " + error.Message();
  }
  return {};
}
