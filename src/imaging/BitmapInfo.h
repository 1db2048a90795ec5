#pragma once

#include <cstdint>
#include <cstdlib>

// Compression values of the bitmap file format.
enum TBitmapCompression : std::uint32_t {
  bcRgb = 0,
  bcRle8 = 1,
  bcRle4 = 2,
  bcBitFields = 3,
};

// The description of a bitmap as its file gave it: the info-header fields (a core header is
// widened to them), the colour masks, and whether the file used the 12-byte core header.
struct TBitmapInfo {
  std::uint32_t HeaderSize = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::uint16_t Planes = 0;
  std::uint16_t BitCount = 0;
  std::uint32_t Compression = bcRgb;
  std::uint32_t SizeImage = 0;
  std::int32_t XPelsPerMeter = 0;
  std::int32_t YPelsPerMeter = 0;
  std::uint32_t ClrUsed = 0;
  std::uint32_t ClrImportant = 0;
  std::uint32_t RedMask = 0;
  std::uint32_t GreenMask = 0;
  std::uint32_t BlueMask = 0;
  bool IsCoreHeader = false;

  bool TopDown() const { return Height < 0; }
  std::uint32_t AbsHeight() const { return static_cast<std::uint32_t>(std::llabs(Height)); }
};

// Rows are padded to a multiple of 4 bytes.
constexpr std::uint64_t BytesPerRow(std::int64_t width, int bitsPerPixel) {
  return ((static_cast<std::uint64_t>(width) * bitsPerPixel + 31) & ~std::uint64_t{31}) / 8;
}

// The colour count of a table whose colours-used field is 0.
constexpr std::uint32_t DefaultColorCount(int bitsPerPixel) {
  return bitsPerPixel == 1 ? 2 : bitsPerPixel == 4 ? 16 : bitsPerPixel == 8 ? 256 : 0;
}
