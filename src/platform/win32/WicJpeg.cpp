/*
 * Decodes JPEG through WIC in two ways. DecodeJpeg checks the signature, lets WicDecodeFirstFrame
 * produce RGBA and turns its result into an error message. DecodeJpegPlanes instead asks the frame
 * for the planar transform interface, declared here by hand, and copies the Y, Cb and Cr planes at
 * the sizes the file stores them. DescribePlanes gets and checks those sizes, then CopyPlanes
 * sizes each JpegPlane and has the decoder fill it.
 */
#include "platform/png/Jpeg.h"
#include "platform/win32/WicCodec.h"

#include <array>

// JPEG through the system's image codecs (WIC).

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, RgbaImage& image, std::string& error,
                const JpegLimits& limits) {
  image = {};
  // The error is set up front so that every early false carries a message; success clears it.
  error = "not a JPEG image";
  if (!IsJpeg(data, size)) return false;
  switch (WicDecodeFirstFrame(data, size, limits, image)) {
    case WicDecodeResult::Decoded:
      error.clear();
      return true;
    case WicDecodeResult::TooLarge:
      error = "image size out of range";
      return false;
    case WicDecodeResult::Cmyk:
      error = "not a grey or colour image";
      return false;
    // Refused leaves the switch and falls to the general message below.
    case WicDecodeResult::Refused:
      break;
  }
  error = "the system's JPEG decoder refused the image";
  return false;
}

// The planar interface and its formats are missing from the cross compiler's headers; their
// identities and layouts are the system's own. The types stay outside the unnamed namespace,
// where the compiler would take the interface to have no implementation but its own.
struct PlaneDescription {
  GUID Format;
  UINT Width;
  UINT Height;
};

struct PlaneBuffer {
  GUID Format;
  BYTE* Buffer;
  UINT Stride;
  UINT BufferSize;
};

// The methods must stay in this order after IUnknown's, because calls go through the system's own
// table of them.
struct IPlanarBitmapSourceTransform : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE DoesSupportTransform(UINT* width, UINT* height,
                                                         WICBitmapTransformOptions transform,
                                                         int planarOptions, const GUID* formats,
                                                         PlaneDescription* descriptions,
                                                         UINT planeCount, BOOL* supported) = 0;
  virtual HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* source, UINT width, UINT height,
                                               WICBitmapTransformOptions transform,
                                               int planarOptions, const PlaneBuffer* planes,
                                               UINT planeCount) = 0;
};

namespace {

constexpr IID IidPlanarBitmapSourceTransform = {
    0x3aff9cce, 0xbe95, 0x4303, {0xb9, 0x27, 0xe7, 0xd1, 0x6f, 0xf4, 0xa6, 0x13}};
const GUID PlaneFormats[3] = {
    GUID{0x91b4db54, 0x2df9, 0x42f0, {0xb4, 0x49, 0x29, 0x09, 0xbb, 0x3d, 0xf8, 0x8e}},   // Y
    GUID{0x1339f224, 0x6bfe, 0x4c3e, {0x93, 0x02, 0xe4, 0xf3, 0xa6, 0xd0, 0xca, 0x2a}},   // Cb
    GUID{0xb8145053, 0x2116, 0x49f0, {0x88, 0x35, 0xed, 0x84, 0x4b, 0x20, 0x5c, 0x51}}};  // Cr

// Planes at the sizes the file stores them, never resampled by the decoder.
constexpr int PlanarOptionsPreserveSubsampling = 1;

// The planes the decoder offers for the whole picture at its own size, or false.
bool DescribePlanes(IPlanarBitmapSourceTransform* planar, UINT width, UINT height,
                    std::array<PlaneDescription, 3>& descriptions) {
  // The decoder may change these to the size it can offer; anything other than the full picture is
  // refused.
  UINT offeredWidth = width;
  UINT offeredHeight = height;
  BOOL supported = FALSE;
  if (FAILED(planar->DoesSupportTransform(&offeredWidth, &offeredHeight, WICBitmapTransformRotate0,
                                          PlanarOptionsPreserveSubsampling, PlaneFormats,
                                          descriptions.data(), 3, &supported)) ||
      !supported || offeredWidth != width || offeredHeight != height) {
    return false;
  }
  for (const PlaneDescription& plane : descriptions) {
    // Each plane must be non-empty and no larger than the picture, so the buffers CopyPlanes
    // allocates stay within the size limits already checked.
    if (plane.Width == 0 || plane.Height == 0 || plane.Width > width || plane.Height > height)
      return false;
  }
  return true;
}

bool CopyPlanes(IPlanarBitmapSourceTransform* planar, UINT width, UINT height,
                const std::array<PlaneDescription, 3>& descriptions,
                std::array<JpegPlane, 3>& planes) {
  std::array<PlaneBuffer, 3> buffers{};
  for (std::size_t c = 0; c < planes.size(); ++c) {
    JpegPlane& plane = planes[c];
    plane.Width = static_cast<int>(descriptions[c].Width);
    plane.Height = static_cast<int>(descriptions[c].Height);
    // One byte per sample, with a stride of the plane's width: a 640 by 480 picture whose chroma
    // planes are described as 320 by 240 gets 307200 bytes for Y and 76800 for each of Cb and Cr.
    plane.Samples.resize(std::size_t{descriptions[c].Width} * descriptions[c].Height);
    buffers[c] = {PlaneFormats[c], plane.Samples.data(), descriptions[c].Width,
                  static_cast<UINT>(plane.Samples.size())};
  }
  // The whole picture is asked for, at full size and unrotated.
  const WICRect whole{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
  return SUCCEEDED(planar->CopyPixels(&whole, width, height, WICBitmapTransformRotate0,
                                      PlanarOptionsPreserveSubsampling, buffers.data(), 3));
}

bool ReadPlanes(IWICBitmapFrameDecode* frame, const JpegLimits& limits,
                std::array<JpegPlane, 3>& planes) {
  UINT width = 0;
  UINT height = 0;
  // The size check comes before the planar interface is asked for, so an oversized picture costs
  // no plane memory.
  if (FAILED(frame->GetSize(&width, &height)) || !SizeWithinLimits(width, height, limits))
    return false;
  ComPtr<IPlanarBitmapSourceTransform> planar;
  // QueryInterface fails when the decoder offers no planar access, and the function then gives
  // false.
  if (FAILED(frame->QueryInterface(IidPlanarBitmapSourceTransform,
                                   reinterpret_cast<void**>(planar.Out())))) {
    return false;
  }
  std::array<PlaneDescription, 3> descriptions{};
  return DescribePlanes(planar.Get(), width, height, descriptions) &&
         CopyPlanes(planar.Get(), width, height, descriptions, planes);
}

}  // namespace

bool DecodeJpegPlanes(const std::uint8_t* data, std::size_t size, std::array<JpegPlane, 3>& planes,
                      const JpegLimits& limits) {
  // The planes are emptied first and again on any failure, so a false result never leaves partial
  // planes behind.
  planes = {};
  if (!IsJpeg(data, size)) return false;
  // ComScope comes first so that the factory and frame, declared after it, are released before COM
  // is left.
  ComScope com;
  ComPtr<IWICImagingFactory> factory;
  WicFrame opened;
  if (!NewImagingFactory(factory) || !OpenFirstFrame(factory.Get(), data, size, opened) ||
      !ReadPlanes(opened.Frame.Get(), limits, planes)) {
    planes = {};
    return false;
  }
  return true;
}
