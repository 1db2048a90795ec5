#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "imaging/BitmapInfo.h"

// A bitmap's colour table as surface pixels (0x00RRGGBB). Indices past the file's entries
// read as black.
using TColorTable = std::array<std::uint32_t, 256>;

// One colour channel of a bit-field pixel, scaled to 8 bits.
class TMaskChannel {
 public:
  explicit TMaskChannel(std::uint32_t mask);

  // Set bits in one run (or none at all).
  bool Contiguous() const;
  std::uint32_t Extract(std::uint32_t pixel) const {
    const std::uint32_t value = (pixel & Mask_) >> Shift_;
    return Bits_ >= 8 ? (value >> (Bits_ - 8)) & 0xFF : Scale_[value & 0xFF];
  }

 private:
  std::uint32_t Mask_;
  int Shift_ = 0;
  int Bits_ = 0;
  std::array<std::uint8_t, 256> Scale_{};
};

// Turns one stored row of an uncompressed bitmap into surface pixels.
class TRowDecoder {
 public:
  // Nothing when the depth or the masks are not ones the decoder knows.
  static std::optional<TRowDecoder> Create(const TBitmapInfo& info, const TColorTable& colors);

  // src holds the row's stored bytes (at least BytesPerRow), dst Width pixels.
  void Decode(const std::uint8_t* src, std::uint32_t* dst) const;

 private:
  TRowDecoder(const TBitmapInfo& info, const TColorTable& colors, std::uint32_t red,
              std::uint32_t green, std::uint32_t blue);
  void DecodeRgb24(const std::uint8_t* src, std::uint32_t* dst) const;
  void DecodeBitFields16(const std::uint8_t* src, std::uint32_t* dst) const;
  void DecodeBitFields32(const std::uint8_t* src, std::uint32_t* dst) const;

  int Width_;
  int BitCount_;
  bool PlainRgb32_;
  const TColorTable* Colors_;
  TMaskChannel Red_;
  TMaskChannel Green_;
  TMaskChannel Blue_;
};

// Decodes run-length data (8-bit or 4-bit) of a bottom-up bitmap into target, whose size is
// the bitmap's and whose pixels need not be set. Runs that overrun a row or the picture are
// cut; pixels the data never sets become black.
void DecodeRunLength(const std::uint8_t* data, std::size_t size, int bitsPerPixel,
                     const TColorTable& colors, class Surface& target);
