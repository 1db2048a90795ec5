#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// What a JPEG file's markers before its image data say: the frame's size and component count,
// how each component is sampled, and the EXIF orientation (1 to 8; 1 when absent or unknown).
struct TJpegHeader {
  int Width = 0;
  int Height = 0;
  int Components = 0;
  int Orientation = 1;
  // The first three components' sampling factors (1 to 4; 0 where the header has none).
  std::array<int, 3> AcrossSampling{};
  std::array<int, 3> DownSampling{};
  // Three components holding red, green and blue themselves rather than luma and colour
  // differences (an Adobe marker saying so, or components named R, G, B without one).
  bool StoredAsRgb = false;
  // Whether an end-of-image marker follows the start of the image data: a file cut short has
  // none.
  bool Complete = false;
};

// Walks the markers up to the image data, then looks for its end. Nothing when the data ends,
// or the image data starts, before a frame header.
std::optional<TJpegHeader> ReadJpegHeader(const std::uint8_t* data, std::size_t size);
