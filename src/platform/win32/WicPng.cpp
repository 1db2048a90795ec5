#include "platform/win32/SystemHeaders.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/png/Png.h"

// PNG through the system's image codecs (WIC).

namespace {

// COM for the length of one call, in whatever apartment the thread already has.
class ComScope {
 public:
  ComScope() : Result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(Result_)) CoUninitialize();
  }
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

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The size in the image header, which must directly follow the signature.
bool HeaderWithinLimits(const std::uint8_t* data, std::size_t size, const PngLimits& limits) {
  if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  const std::uint32_t width = BigEndian32(data + 16);
  const std::uint32_t height = BigEndian32(data + 20);
  if (width == 0 || height == 0) return false;
  if (width > static_cast<std::uint32_t>(limits.MaxWidth)) return false;
  if (height > static_cast<std::uint32_t>(limits.MaxHeight)) return false;
  return std::uint64_t{width} * height * 4 <= limits.MaxPixelBytes;
}

bool NewFactory(ComPtr<IWICImagingFactory>& factory) {
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(factory.Out())));
}

void SwapRedAndBlue(std::vector<std::uint8_t>& pixels) {
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
}

bool DecodeFrame(IWICImagingFactory* factory, const std::uint8_t* data, std::size_t size,
                 RgbaImage& image) {
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICBitmapSource> converted;
  if (FAILED(factory->CreateStream(stream.Out())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))) ||
      FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.Out())) ||
      FAILED(decoder->GetFrame(0, frame.Out())) ||
      FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.Get(), converted.Out()))) {
    return false;
  }
  UINT width = 0, height = 0;
  if (FAILED(converted->GetSize(&width, &height))) return false;
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
  if (FAILED(converted->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size()),
                                   pixels.data()))) {
    return false;
  }
  SwapRedAndBlue(pixels);
  image.Width = static_cast<int>(width);
  image.Height = static_cast<int>(height);
  image.Pixels = std::move(pixels);
  return true;
}

// Paths come from the command line, in the system's code page.
std::wstring WidePath(const std::string& path) {
  const int length =
      MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(0, length)), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
  return wide;
}

bool EncodeFile(IWICImagingFactory* factory, const std::string& path, int width, int height,
                std::vector<std::uint8_t>& bgra) {
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  const UINT stride = static_cast<UINT>(width) * 4;
  return SUCCEEDED(factory->CreateStream(stream.Out())) &&
         SUCCEEDED(stream->InitializeFromFilename(WidePath(path).c_str(), GENERIC_WRITE)) &&
         SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out())) &&
         SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
         SUCCEEDED(encoder->CreateNewFrame(frame.Out(), nullptr)) &&
         SUCCEEDED(frame->Initialize(nullptr)) &&
         SUCCEEDED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height))) &&
         SUCCEEDED(frame->SetPixelFormat(&format)) && format == GUID_WICPixelFormat32bppBGRA &&
         SUCCEEDED(frame->WritePixels(static_cast<UINT>(height), stride,
                                      static_cast<UINT>(bgra.size()), bgra.data())) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

}  // namespace

bool IsPng(const std::uint8_t* data, std::size_t size) {
  static constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= sizeof Signature && std::memcmp(data, Signature, sizeof Signature) == 0;
}

bool DecodePng(const std::uint8_t* data, std::size_t size, RgbaImage& image, std::string& error,
               const PngLimits& limits) {
  image = {};
  error = "not a PNG image";
  if (!IsPng(data, size)) return false;
  if (!HeaderWithinLimits(data, size, limits)) {
    error = "image size out of range";
    return false;
  }
  ComScope com;
  ComPtr<IWICImagingFactory> factory;
  if (!NewFactory(factory) || !DecodeFrame(factory.Get(), data, size, image)) {
    image = {};
    error = "the system's PNG decoder refused the image";
    return false;
  }
  error.clear();
  return true;
}

bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
              std::ptrdiff_t stride, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "image is empty";
    return false;
  }
  std::vector<std::uint8_t> bgra;
  bgra.reserve(std::size_t(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rgba + y * stride;
    bgra.insert(bgra.end(), row, row + std::ptrdiff_t{width} * 4);
  }
  SwapRedAndBlue(bgra);
  ComScope com;
  ComPtr<IWICImagingFactory> factory;
  if (!NewFactory(factory) || !EncodeFile(factory.Get(), path, width, height, bgra)) {
    error = "the system's PNG encoder could not write " + path;
    return false;
  }
  return true;
}
