#include "graphics/Surface.h"

#include <algorithm>
#include <cassert>

Surface::Surface(int width, int height, std::uint32_t fill) {
  Resize(width, height, fill);
}

void Surface::Resize(int width, int height, std::uint32_t fill) {
  assert(width >= 0 && height >= 0);
  if (width == Width_ && height == Height_) return;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, fill);
  const int keepWidth = std::min(width, Width_);
  const int keepHeight = std::min(height, Height_);
  for (int y = 0; y < keepHeight; ++y) {
    std::copy_n(Row(y), keepWidth, pixels.data() + static_cast<std::size_t>(y) * width);
  }
  Pixels_ = std::move(pixels);
  Width_ = width;
  Height_ = height;
}
