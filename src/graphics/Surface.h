#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/PageFill.h"
#include "platform/PixelView.h"

// Packs and unpacks the surface's pixel format, 0x00RRGGBB.
constexpr std::uint32_t PixelFromRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}
constexpr std::uint8_t PixelRed(std::uint32_t p) {
  return static_cast<std::uint8_t>(p >> 16);
}
constexpr std::uint8_t PixelGreen(std::uint32_t p) {
  return static_cast<std::uint8_t>(p >> 8);
}
constexpr std::uint8_t PixelBlue(std::uint32_t p) {
  return static_cast<std::uint8_t>(p);
}

// Memory whose elements a new vector leaves as the system gives it, so that a buffer that is
// about to be written whole is neither filled nor touched first; a large block's pages are
// made at once rather than one fault at a time as the pixels are written.
template <typename T>
struct TOverwriteAllocator : std::allocator<T> {
  using std::allocator<T>::allocator;
  T* allocate(std::size_t count) {
    T* block = std::allocator<T>::allocate(count);
    PrepareForWriting(block, count * sizeof(T));
    return block;
  }
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// An off-screen 32-bit picture: what images decode into and what the canvas draws on.
class Surface {
 public:
  using PixelBuffer = std::vector<std::uint32_t, TOverwriteAllocator<std::uint32_t>>;

  Surface() = default;
  Surface(int width, int height, std::uint32_t fill = 0);
  // A surface whose pixels hold whatever the memory held: for a caller that writes every one.
  static Surface ForOverwrite(int width, int height);

  int Width() const { return Width_; }
  int Height() const { return Height_; }
  bool Empty() const { return Width_ <= 0 || Height_ <= 0; }

  // Changes the size; the pixels that stay inside keep their value, new ones get fill.
  void Resize(int width, int height, std::uint32_t fill = 0);

  std::uint32_t* Row(int y) { return Pixels_.data() + static_cast<std::size_t>(y) * Width_; }
  const std::uint32_t* Row(int y) const {
    return Pixels_.data() + static_cast<std::size_t>(y) * Width_;
  }
  std::uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
  void SetPixel(int x, int y, std::uint32_t value) { Row(y)[x] = value; }
  PixelBuffer& Pixels() { return Pixels_; }
  const PixelBuffer& Pixels() const { return Pixels_; }

  PixelView View() { return {Pixels_.data(), Width_, Height_, Width_}; }

 private:
  int Width_ = 0;
  int Height_ = 0;
  PixelBuffer Pixels_;
};
