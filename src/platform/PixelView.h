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
  std::uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
  void SetPixel(int x, int y, std::uint32_t value) const { Row(y)[x] = value; }
  bool Empty() const { return Width <= 0 || Height <= 0; }
};
