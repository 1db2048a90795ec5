/*
 * Decodes a picture's first frame from memory into 8-bit RGBA through WIC. WicDecodeFirstFrame
 * enters COM with a ComScope and makes an imaging factory. DecodeFrame then opens the frame,
 * checks its size against the limits and refuses CMYK before any pixels are copied. Gray, 48-bit
 * RGB and 64-bit RGBA frames are copied at 16 bits and scaled by Scale16; every other format is
 * converted by WIC to 32-bit BGRA, and then its red and blue are swapped.
 */
#include "platform/win32/WicCodec.h"

#include <utility>
#include <vector>

#include "platform/win32/SystemLibrary.h"

namespace {

// Defined here: mingw's import libraries lack some of these or give wrong data for them.
constexpr GUID PixelFormat16bppGray = {
    0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0b}};
constexpr GUID PixelFormat48bppRGB = {
    0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x15}};
constexpr GUID PixelFormat64bppRGBA = {
    0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x16}};
constexpr GUID PixelFormat32bppCMYK = {
    0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x1c}};
constexpr GUID PixelFormat32bppBGRA = {
    0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0f}};

// The Linux codec's rounding of a 16-bit sample to 8 bits, step for step.
std::uint8_t Scale16(std::uint16_t sample) {
  // Worked values: 0xFFFF gives 255, 0x8000 gives 128, and 0x00FF gives 1, since high is 0 and
  // (255+128)*65535 >> 24 is 1.
  const int high = sample >> 8;
  const int low = sample & 0xFF;
  return static_cast<std::uint8_t>(high + (((low - high + 128) * 65535) >> 24));
}

// 16-bit layouts, one sample after another in the system's byte order: how many samples a
// pixel has and which of them are red, green, blue and alpha (-1: none).
struct WideLayout {
  int Samples;
  int Red, Green, Blue, Alpha;
};

bool WideLayoutOf(const GUID& format, WideLayout& layout) {
  if (IsEqualGUID(format, PixelFormat16bppGray)) {
    // Red, green and blue all index sample 0, so the one gray sample is copied to all three
    // channels.
    layout = {1, 0, 0, 0, -1};
  } else if (IsEqualGUID(format, PixelFormat48bppRGB)) {
    layout = {3, 0, 1, 2, -1};
  } else if (IsEqualGUID(format, PixelFormat64bppRGBA)) {
    layout = {4, 0, 1, 2, 3};
  } else {
    // Any other format gives false and is left to WIC's converter.
    return false;
  }
  return true;
}

bool CopyWide(IWICBitmapSource* frame, UINT width, UINT height, const WideLayout& layout,
              std::vector<std::uint8_t>& rgba) {
  const std::size_t samples = std::size_t{width} * layout.Samples;
  std::vector<std::uint16_t> wide(samples * height);
  // The stride is in bytes, two per sample, so a row of 3 RGBA pixels is 3*4*2 = 24 bytes.
  const UINT stride = static_cast<UINT>(samples * 2);
  if (FAILED(frame->CopyPixels(nullptr, stride, static_cast<UINT>(wide.size() * 2),
                               reinterpret_cast<BYTE*>(wide.data())))) {
    return false;
  }
  rgba.resize(std::size_t{width} * height * 4);
  for (std::size_t pixel = 0; pixel < std::size_t{width} * height; ++pixel) {
    const std::uint16_t* p = &wide[pixel * layout.Samples];
    std::uint8_t* out = &rgba[pixel * 4];
    out[0] = Scale16(p[layout.Red]);
    out[1] = Scale16(p[layout.Green]);
    out[2] = Scale16(p[layout.Blue]);
    out[3] = layout.Alpha < 0 ? 255 : Scale16(p[layout.Alpha]);
  }
  return true;
}

bool CopyConverted(IWICBitmapSource* frame, UINT width, UINT height,
                   std::vector<std::uint8_t>& rgba) {
  ComPtr<IWICBitmapSource> converted;
  auto* convert =
      WindowsCodecs().Function<decltype(WICConvertBitmapSource)>("WICConvertBitmapSource");
  if (!convert || FAILED(convert(PixelFormat32bppBGRA, frame, converted.Out()))) return false;
  rgba.resize(std::size_t{width} * height * 4);
  if (FAILED(
          converted->CopyPixels(nullptr, width * 4, static_cast<UINT>(rgba.size()), rgba.data()))) {
    return false;
  }
  // WIC wrote B, G, R, A for each pixel; the swap gives the R, G, B, A order the image holds.
  SwapRedAndBlue(rgba);
  return true;
}

WicDecodeResult DecodeFrame(IWICImagingFactory* factory, const std::uint8_t* data, std::size_t size,
                            const PngLimits& limits, RgbaImage& image) {
  WicFrame opened;
  if (!OpenFirstFrame(factory, data, size, opened)) return WicDecodeResult::Refused;
  IWICBitmapFrameDecode* frame = opened.Frame.Get();
  UINT width = 0, height = 0;
  WICPixelFormatGUID format{};
  if (FAILED(frame->GetSize(&width, &height)) || FAILED(frame->GetPixelFormat(&format))) {
    return WicDecodeResult::Refused;
  }
  // The size is checked before either copy allocates pixel memory, and CMYK is turned away before
  // any conversion is tried.
  if (!SizeWithinLimits(width, height, limits)) return WicDecodeResult::TooLarge;
  if (IsEqualGUID(format, PixelFormat32bppCMYK)) return WicDecodeResult::Cmyk;
  std::vector<std::uint8_t> rgba;
  WideLayout layout{};
  const bool copied = WideLayoutOf(format, layout) ? CopyWide(frame, width, height, layout, rgba)
                                                   : CopyConverted(frame, width, height, rgba);
  if (!copied) return WicDecodeResult::Refused;
  image.Width = static_cast<int>(width);
  image.Height = static_cast<int>(height);
  image.Pixels = std::move(rgba);
  return WicDecodeResult::Decoded;
}

}  // namespace

// Result_ starts as a failure so the destructor skips CoUninitialize when CoInitializeEx is
// missing; a thread already in a single-threaded apartment gets S_FALSE, which counts as success
// and is balanced by the destructor.
ComScope::ComScope() : Result_(E_FAIL) {
  if (auto* initialize = Ole32().Function<decltype(CoInitializeEx)>("CoInitializeEx"))
    Result_ = initialize(nullptr, COINIT_APARTMENTTHREADED);
}

ComScope::~ComScope() {
  // A thread in another apartment model gets RPC_E_CHANGED_MODE, a failure, so no uninitialize
  // runs for it.
  if (SUCCEEDED(Result_)) Ole32().Function<decltype(CoUninitialize)>("CoUninitialize")();
}

bool NewImagingFactory(ComPtr<IWICImagingFactory>& factory) {
  auto* create = Ole32().Function<decltype(CoCreateInstance)>("CoCreateInstance");
  return create &&
         SUCCEEDED(create(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                          IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out())));
}

bool OpenFirstFrame(IWICImagingFactory* factory, const std::uint8_t* data, std::size_t size,
                    WicFrame& frame) {
  // The stream reads the caller's bytes in place, so data must stay valid for as long as the
  // WicFrame is used; the first failing step ends the chain with false.
  return SUCCEEDED(factory->CreateStream(frame.Stream.Out())) &&
         SUCCEEDED(frame.Stream->InitializeFromMemory(const_cast<BYTE*>(data),
                                                      static_cast<DWORD>(size))) &&
         SUCCEEDED(factory->CreateDecoderFromStream(
             frame.Stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, frame.Decoder.Out())) &&
         SUCCEEDED(frame.Decoder->GetFrame(0, frame.Frame.Out()));
}

bool SizeWithinLimits(UINT width, UINT height, const PngLimits& limits) {
  // Empty pictures are refused; the byte count is taken in 64 bits, so a 100000 by 100000 picture
  // gives 40000000000 rather than wrapping.
  if (width == 0 || height == 0) return false;
  if (width > static_cast<UINT>(limits.MaxWidth)) return false;
  if (height > static_cast<UINT>(limits.MaxHeight)) return false;
  return std::uint64_t{width} * height * 4 <= limits.MaxPixelBytes;
}

void SwapRedAndBlue(std::vector<std::uint8_t>& pixels) {
  // Bytes 0 and 2 of each 4-byte group change places; a trailing group shorter than 4 bytes is
  // left as it is.
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
}

WicDecodeResult WicDecodeFirstFrame(const std::uint8_t* data, std::size_t size,
                                    const PngLimits& limits, RgbaImage& image) {
  // The image is emptied first and again on failure, so a caller never sees a half-filled one.
  image = {};
  // ComScope is declared before the factory so that the factory is released before COM is left.
  ComScope com;
  ComPtr<IWICImagingFactory> factory;
  if (!NewImagingFactory(factory)) return WicDecodeResult::Refused;
  const WicDecodeResult result = DecodeFrame(factory.Get(), data, size, limits, image);
  if (result != WicDecodeResult::Decoded) image = {};
  return result;
}
