/*
 * Decodes and writes PNG images with the Windows Imaging Component. DecodePng checks the
 * signature, then reads the width and height from the header chunk and rejects sizes beyond the
 * caller's PngLimits before any decoding. It then copies the data without its gamma and colour
 * chunks and hands the copy to WicDecodeFirstFrame. WritePng packs the caller's rows, which may be
 * padded, into one buffer, swaps it to BGRA and has EncodeFile write it as a single PNG frame to
 * the target file. Both functions report failure through a false result and the error string.
 */
#include "platform/win32/SystemHeaders.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/png/Png.h"
#include "platform/win32/WicCodec.h"

// PNG through the system's image codecs (WIC).

namespace {

std::uint32_t BigEndian32(const std::uint8_t* p) {
  // Reads a PNG length or dimension, which is stored most significant byte first: the bytes 00 00
  // 01 00 give 256.
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The size in the image header, which must directly follow the signature.
bool HeaderWithinLimits(const std::uint8_t* data, std::size_t size, const PngLimits& limits) {
  // Eight signature bytes, then the first chunk's four-byte length and its type at offset 12,
  // width at 16 and height at 20, so 24 bytes are the least that can hold both dimensions.
  if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  const std::uint32_t width = BigEndian32(data + 16);
  const std::uint32_t height = BigEndian32(data + 20);
  if (width == 0 || height == 0) return false;
  if (width > static_cast<std::uint32_t>(limits.MaxWidth)) return false;
  if (height > static_cast<std::uint32_t>(limits.MaxHeight)) return false;
  // The product is taken in 64 bits: 65535 × 65535 × 4 is about 17 billion, which would wrap in 32
  // bits and slip past the limit.
  return std::uint64_t{width} * height * 4 <= limits.MaxPixelBytes;
}

// Chunks that tell a decoder to correct gamma or colours: a face shows its stored samples, as
// the Linux codec does, so they are taken out before the system's decoder sees the data.
// Each chunk carries its own checksum, so the rest stays valid.
bool IsColourHandlingChunk(const std::uint8_t* type) {
  return std::memcmp(type, "gAMA", 4) == 0 || std::memcmp(type, "cHRM", 4) == 0 ||
         std::memcmp(type, "sRGB", 4) == 0 || std::memcmp(type, "iCCP", 4) == 0;
}

std::vector<std::uint8_t> WithoutColourHandling(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t SignatureSize = 8;
  constexpr std::size_t ChunkOverhead = 12;  // length, type, checksum
  std::vector<std::uint8_t> kept(data, data + SignatureSize);
  std::size_t at = SignatureSize;
  // Runs while a whole chunk frame fits; at never passes size because whole is clamped to what is
  // left.
  while (size - at >= ChunkOverhead) {
    const std::uint64_t length = BigEndian32(data + at);
    // A length that claims more than the remaining bytes is cut to the end of the data, so the
    // loop finishes on that chunk.
    const std::uint64_t whole = std::min<std::uint64_t>(length + ChunkOverhead, size - at);
    if (!IsColourHandlingChunk(data + at + 4)) {
      kept.insert(kept.end(), data + at, data + at + whole);
    }
    at += static_cast<std::size_t>(whole);
  }
  // Copies any tail shorter than a chunk frame unchanged, so the decoder sees every byte except
  // the removed chunks.
  kept.insert(kept.end(), data + at, data + size);
  return kept;
}

// Paths come from the command line, in the system's code page.
std::wstring WidePath(const std::string& path) {
  const int length =
      MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  // A failed conversion returns 0, so the result is an empty string rather than a negative size.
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

bool DecodePng(const std::uint8_t* data, std::size_t size, RgbaImage& image, std::string& error,
               const PngLimits& limits) {
  // The image is cleared and the generic error set first, so every early return leaves both in a
  // defined state.
  image = {};
  error = "not a PNG image";
  if (!IsPng(data, size)) return false;
  if (!HeaderWithinLimits(data, size, limits)) {
    error = "image size out of range";
    return false;
  }
  const std::vector<std::uint8_t> plain = WithoutColourHandling(data, size);
  if (WicDecodeFirstFrame(plain.data(), plain.size(), limits, image) != WicDecodeResult::Decoded) {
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
  // Rows are copied without the caller's stride padding, giving the tight width × 4 stride that
  // EncodeFile passes to WritePixels.
  bgra.reserve(std::size_t(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rgba + y * stride;
    bgra.insert(bgra.end(), row, row + std::ptrdiff_t{width} * 4);
  }
  SwapRedAndBlue(bgra);
  ComScope com;
  ComPtr<IWICImagingFactory> factory;
  if (!NewImagingFactory(factory) || !EncodeFile(factory.Get(), path, width, height, bgra)) {
    error = "the system's PNG encoder could not write " + path;
    return false;
  }
  return true;
}
