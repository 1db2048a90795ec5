#pragma once

#include <cstdint>

// A window onto 32-bit pixels owned by someone else: 0x00RRGGBB, rows Stride pixels apart.
// The platform draws into and presents from such views without knowing the owner.
struct PixelView {
  std::uint32_t* Pixels = nullptr;
  int Width = 0;
  int Height = 0;
  int Stride = 0;

  std::uint32_t* Row(int y) const { return Pixels + static_cast<std::ptrdiff_t>(y) * Stride; }
};
