#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// 8-bit RGBA pixels, four bytes a pixel (red, green, blue, alpha), rows without padding.
struct RgbaImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;
};

// What a decode may cost at most; checked from the PNG header before any pixel memory exists.
struct PngLimits {
  int MaxWidth = 65535;
  int MaxHeight = 65535;
  std::uint64_t MaxPixelBytes = std::uint64_t{1} << 30;
};

// True when the bytes start with the PNG signature.
inline bool IsPng(const std::uint8_t* data, std::size_t size) {
  static constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= sizeof Signature && std::memcmp(data, Signature, sizeof Signature) == 0;
}

// Decodes a whole PNG held in memory into 8-bit RGBA. On failure returns false and puts the
// codec's reason into error; image is then left empty.
bool DecodePng(const std::uint8_t* data, std::size_t size, RgbaImage& image, std::string& error,
               const PngLimits& limits = {});

// Writes RGBA pixels (rows stride bytes apart) as an 8-bit RGBA PNG file. On failure returns
// false with the reason in error.
bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
              std::ptrdiff_t stride, std::string& error);
