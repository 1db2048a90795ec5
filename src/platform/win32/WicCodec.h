#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/png/Png.h"
#include "platform/win32/SystemHeaders.h"

// COM for the length of one call, in whatever apartment the thread already has; COM itself
// is loaded with the first picture that needs it.
class ComScope {
 public:
  ComScope();
  ~ComScope();
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT Result_;
};

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (Pointer_) Pointer_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  T* operator->() const { return Pointer_; }
  T* Get() const { return Pointer_; }
  T** Out() { return &Pointer_; }

 private:
  T* Pointer_ = nullptr;
};

bool NewImagingFactory(ComPtr<IWICImagingFactory>& factory);

// A picture's first frame, with what it is read from kept as long as it.
struct WicFrame {
  ComPtr<IWICStream> Stream;
  ComPtr<IWICBitmapDecoder> Decoder;
  ComPtr<IWICBitmapFrameDecode> Frame;
};

bool OpenFirstFrame(IWICImagingFactory* factory, const std::uint8_t* data, std::size_t size,
                    WicFrame& frame);

bool SizeWithinLimits(UINT width, UINT height, const PngLimits& limits);

// What decoding the first frame of a picture held in memory came to.
enum class WicDecodeResult { Decoded, Refused, TooLarge, Cmyk };

// Decodes the first frame into 8-bit RGBA, checking its size against limits before any pixel
// memory exists. 16-bit samples are scaled to 8 bits the way the Linux codec rounds them.
WicDecodeResult WicDecodeFirstFrame(const std::uint8_t* data, std::size_t size,
                                    const PngLimits& limits, RgbaImage& image);

void SwapRedAndBlue(std::vector<std::uint8_t>& pixels);
