/*
 * Builds test pictures and turns them into the bytes of a bitmap file for a TBitmap to load.
 * PositionPicture fills a Surface whose pixels encode their own coordinates. BitmapFileBytes
 * writes any Surface as a 24-bit bottom-up bitmap file behind 54 bytes of headers. LoadPicture
 * passes those bytes through a memory stream to the bitmap's loader, so a test can tell where each
 * decoded pixel came from.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/Surface.h"
#include "imaging/Bitmap.h"
#include "imaging/Stream.h"

// A picture whose pixels tell their position: red = x, green = y, blue = 0x5A.
inline Surface PositionPicture(int width, int height) {
  Surface picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The casts to uint8_t wrap, so x 256 reads as red 0; positions stay unique only in pictures
      // up to 256 on a side.
      picture.SetPixel(
          x, y, PixelFromRgb(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0x5A));
    }
  }
  return picture;
}

// The bytes of a 24-bit bottom-up bitmap file of picture.
inline std::vector<std::uint8_t> BitmapFileBytes(const Surface& picture) {
  // Each row is padded to a multiple of four bytes: width 5 gives 15 bytes, rounded up to 16.
  const int rowBytes = (picture.Width() * 3 + 3) / 4 * 4;
  const std::uint32_t imageSize = static_cast<std::uint32_t>(rowBytes * picture.Height());
  std::vector<std::uint8_t> bytes;
  auto put16 = [&](std::uint32_t v) {
    bytes.push_back(v & 0xFF);
    bytes.push_back((v >> 8) & 0xFF);
  };
  auto put32 = [&](std::uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  bytes.push_back('B');
  bytes.push_back('M');
  put32(54 + imageSize);
  put32(0);
  put32(54);
  put32(40);
  put32(static_cast<std::uint32_t>(picture.Width()));
  // A positive height marks the rows as stored bottom-up, which is why the loop below starts at
  // the last row.
  put32(static_cast<std::uint32_t>(picture.Height()));
  put16(1);
  put16(24);
  put32(0);
  put32(imageSize);
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  for (int y = picture.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const std::uint32_t p = picture.Pixel(x, y);
      // The file stores each pixel as blue, green, red.
      bytes.push_back(PixelBlue(p));
      bytes.push_back(PixelGreen(p));
      bytes.push_back(PixelRed(p));
    }
    for (int pad = picture.Width() * 3; pad < rowBytes; ++pad) bytes.push_back(0);
  }
  return bytes;
}

inline void LoadPicture(TBitmap& bitmap, const Surface& picture) {
  TMemoryStream stream(BitmapFileBytes(picture));
  bitmap.LoadFromStream(stream);
}
