/*
 * Builds an uncompressed 24-bit BMP in memory in one colour, so tests can hand a picture's bytes
 * to code that reads files.
 */
#pragma once

#include <cstdint>
#include <string>

// A 24-bit BMP file's bytes, every pixel rgb (0xRRGGBB).
inline std::string SolidBitmap(int width, int height, std::uint32_t rgb) {
  // Each row pads to a multiple of four bytes: width 5 needs 15 bytes and is stored as 16.
  const int stride = (width * 3 + 3) / 4 * 4;
  std::string bytes = "BM";
  auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  };
  put(54 + stride * height, 4), put(0, 4), put(54, 4), put(40, 4), put(width, 4);
  put(height, 4), put(1, 2), put(24, 2), put(0, 4), put(stride * height, 4);
  put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
  std::string row(stride, '\0');
  for (int x = 0; x < width; ++x)
    row[x * 3] = rgb & 0xFF, row[x * 3 + 1] = (rgb >> 8) & 0xFF, row[x * 3 + 2] = rgb >> 16;
  for (int y = 0; y < height; ++y) bytes += row;
  return bytes;
}
