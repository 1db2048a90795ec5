#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/png/Png.h"

// What a JPEG decode may cost at most; the caller checks the frame header against it first.
using JpegLimits = PngLimits;

// True when the bytes start with the JPEG start-of-image marker.
inline bool IsJpeg(const std::uint8_t* data, std::size_t size) {
  return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// Decodes a whole grey or colour JPEG held in memory into 8-bit RGBA (alpha 255), as stored:
// no orientation applied. On failure returns false with the codec's reason in error; image is
// then left empty. Four-component (CMYK) images are refused.
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, RgbaImage& image, std::string& error,
                const JpegLimits& limits = {});

// One stored component of a colour JPEG, rows without padding.
struct JpegPlane {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Samples;
};

// The luma and the two colour-difference planes at their stored sizes, for the caller to bring
// to full resolution and convert, where the system's decoder hands them over (Windows 8.1 and
// later). False, planes left empty, where it does not; the Linux codec never does, its own
// conversion being the caller's arithmetic.
bool DecodeJpegPlanes(const std::uint8_t* data, std::size_t size, std::array<JpegPlane, 3>& planes,
                      const JpegLimits& limits = {});
