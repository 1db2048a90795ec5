/*
 * Builds and resizes the row-major pixel buffer of a Surface, Width_ pixels per row; ForOverwrite
 * skips filling.
 */
#include "graphics/Surface.h"

#include <algorithm>
#include <cassert>

Surface::Surface(int width, int height, std::uint32_t fill) {
  Resize(width, height, fill);
}

Surface Surface::ForOverwrite(int width, int height) {
  assert(width >= 0 && height >= 0);
  Surface surface;
  surface.Pixels_ = PixelBuffer(static_cast<std::size_t>(width) * height);
  surface.Width_ = width;
  surface.Height_ = height;
  return surface;
}

void Surface::Resize(int width, int height, std::uint32_t fill) {
  assert(width >= 0 && height >= 0);
  if (width == Width_ && height == Height_) return;
  // The new buffer is filled first, then the top-left block shared by both sizes is copied in.
  PixelBuffer pixels(static_cast<std::size_t>(width) * height, fill);
  const int keepWidth = std::min(width, Width_);
  const int keepHeight = std::min(height, Height_);
  for (int y = 0; y < keepHeight; ++y) {
    // Row still uses the old Width_ here, so Width_ may change only after the copy.
    std::copy_n(Row(y), keepWidth, pixels.data() + static_cast<std::size_t>(y) * width);
  }
  Pixels_ = std::move(pixels);
  Width_ = width;
  Height_ = height;
}
