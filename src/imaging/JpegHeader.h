#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// What a JPEG file's markers before its image data say: the frame's size and component count,
// and the EXIF orientation (1 to 8; 1 when absent or unknown).
struct TJpegHeader {
  int Width = 0;
  int Height = 0;
  int Components = 0;
  int Orientation = 1;
  // Whether an end-of-image marker follows the start of the image data: a file cut short has
  // none.
  bool Complete = false;
};

// Walks the markers up to the image data, then looks for its end. Nothing when the data ends,
// or the image data starts, before a frame header.
std::optional<TJpegHeader> ReadJpegHeader(const std::uint8_t* data, std::size_t size);
