// PNG and JPEG faces: the codecs decode, this reader decides the size limits first and turns
// what they give into the same picture a bitmap file makes.
#include "imaging/PictureReader.h"

#include <array>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "base/Messages.h"
#include "imaging/Bitmap.h"
#include "imaging/JpegHeader.h"
#include "imaging/PictureLimits.h"
#include "imaging/Stream.h"
#include "imaging/YCbCrPlanes.h"
#include "platform/png/Jpeg.h"
#include "platform/png/Png.h"

namespace {

[[noreturn]] void RaiseInvalidBitmap() {
  throw EInvalidGraphic(Messages::SInvalidBitmap);
}

constexpr PngLimits FaceLimits{static_cast<int>(MaxPictureDimension),
                               static_cast<int>(MaxPictureDimension), MaxPicturePixelBytes};

void CheckSize(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0 || width > MaxPictureDimension || height > MaxPictureDimension) {
    RaiseInvalidBitmap();
  }
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4 >
      MaxPicturePixelBytes) {
    RaiseInvalidBitmap();
  }
}

std::vector<std::uint8_t> ReadWhole(TStream& stream) {
  const std::int64_t size = stream.Remaining();
  // A compressed picture is never much larger than its pixels.
  if (size < 0 || static_cast<std::uint64_t>(size) > MaxPicturePixelBytes) RaiseInvalidBitmap();
  try {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    stream.ReadBuffer(bytes.data(), bytes.size());
    return bytes;
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory(Messages::SOutOfMemory);
  }
}

std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The header chunk must follow the signature directly.
void CheckPngHeader(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) RaiseInvalidBitmap();
  CheckSize(Be32(bytes.data() + 16), Be32(bytes.data() + 20));
}

std::uint8_t Compose(std::uint8_t colour, std::uint8_t alpha, std::uint8_t backdrop) {
  return static_cast<std::uint8_t>((colour * alpha + backdrop * (255 - alpha) + 127) / 255);
}

std::uint32_t ComposedPixel(const std::uint8_t* rgba, std::uint32_t backdrop) {
  const std::uint8_t alpha = rgba[3];
  if (alpha == 255) return PixelFromRgb(rgba[0], rgba[1], rgba[2]);
  return PixelFromRgb(Compose(rgba[0], alpha, PixelRed(backdrop)),
                      Compose(rgba[1], alpha, PixelGreen(backdrop)),
                      Compose(rgba[2], alpha, PixelBlue(backdrop)));
}

// Where the stored pixel shown at x, y of the oriented picture lies (EXIF orientations 1 to
// 8); width and height are the stored image's.
struct TStoredPoint {
  int X;
  int Y;
};

TStoredPoint StoredPoint(int orientation, int x, int y, int width, int height) {
  switch (orientation) {
    case 2:
      return {width - 1 - x, y};
    case 3:
      return {width - 1 - x, height - 1 - y};
    case 4:
      return {x, height - 1 - y};
    case 5:
      return {y, x};
    case 6:
      return {y, height - 1 - x};
    case 7:
      return {width - 1 - y, height - 1 - x};
    case 8:
      return {width - 1 - y, x};
    default:
      return {x, y};
  }
}

bool SwapsSides(int orientation) {
  return orientation >= 5;
}

Surface MakeSurface(const RgbaImage& image, int orientation, std::uint32_t backdrop) {
  const int width = SwapsSides(orientation) ? image.Height : image.Width;
  const int height = SwapsSides(orientation) ? image.Width : image.Height;
  Surface pixels;
  try {
    pixels = Surface::ForOverwrite(width, height);
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory(Messages::SOutOfMemory);
  }
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = pixels.Row(y);
    for (int x = 0; x < width; ++x) {
      const TStoredPoint at = StoredPoint(orientation, x, y, image.Width, image.Height);
      const std::size_t offset = (std::size_t(at.Y) * image.Width + at.X) * 4;
      row[x] = ComposedPixel(&image.Pixels[offset], backdrop);
    }
  }
  return pixels;
}

// Decoded pixels as a top-down 32-bit picture.
std::shared_ptr<const TBitmapImage> MakeImage(Surface pixels) {
  auto image = std::make_shared<TBitmapImage>();
  image->Info.HeaderSize = 40;
  image->Info.Width = pixels.Width();
  image->Info.Height = -pixels.Height();
  image->Info.Planes = 1;
  image->Info.BitCount = 32;
  image->Pixels = std::move(pixels);
  return image;
}

RgbaImage DecodePngFace(const std::vector<std::uint8_t>& bytes) {
  CheckPngHeader(bytes);
  RgbaImage image;
  std::string error;
  if (!DecodePng(bytes.data(), bytes.size(), image, error, FaceLimits)) RaiseInvalidBitmap();
  return image;
}

// Points the views at the decoder's planes; false when one is empty or short of its size.
bool ViewPlanes(const std::array<JpegPlane, 3>& planes, std::array<TYCbCrPlane, 3>& views) {
  for (std::size_t c = 0; c < planes.size(); ++c) {
    const JpegPlane& plane = planes[c];
    if (plane.Width < 1 || plane.Height < 1 ||
        plane.Samples.size() != std::size_t(plane.Width) * std::size_t(plane.Height)) {
      return false;
    }
    views[c].Samples = plane.Samples.data();
    views[c].Width = plane.Width;
    views[c].Height = plane.Height;
    views[c].Stride = plane.Width;
  }
  return true;
}

// Colour stored at lower resolution is brought to full resolution by our own code wherever the
// system's decoder hands over its planes, so that every system's picture is the same but for
// the decoders' rounding of the stored samples themselves. False when it does not (the
// decoder's own pixels are taken then).
bool DecodeFromPlanes(const std::vector<std::uint8_t>& bytes, const TJpegHeader& header,
                      RgbaImage& image) {
  std::array<TYCbCrPlane, 3> views;
  if (header.Components != 3 || header.StoredAsRgb || !ReadSamplingSteps(header, views) ||
      !IsSubsampled(views)) {
    return false;
  }
  std::array<JpegPlane, 3> planes;
  try {
    if (!DecodeJpegPlanes(bytes.data(), bytes.size(), planes, FaceLimits)) return false;
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory(Messages::SOutOfMemory);
  }
  if (!ViewPlanes(planes, views)) return false;
  try {
    if (!YCbCrPlanesToRgba(views, header.Width, header.Height, image.Pixels)) return false;
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory(Messages::SOutOfMemory);
  }
  image.Width = header.Width;
  image.Height = header.Height;
  return true;
}

RgbaImage DecodeJpegFace(const std::vector<std::uint8_t>& bytes, const TJpegHeader& header) {
  CheckSize(header.Width, header.Height);
  if (!header.Complete) RaiseInvalidBitmap();
  if (header.Components == 4) throw EInvalidGraphic(Messages::SJpegCmyk);
  if (header.Components != 1 && header.Components != 3) RaiseInvalidBitmap();
  RgbaImage image;
  std::string error;
  if (!DecodeFromPlanes(bytes, header, image) &&
      !DecodeJpeg(bytes.data(), bytes.size(), image, error, FaceLimits)) {
    RaiseInvalidBitmap();
  }
  if (image.Width != header.Width || image.Height != header.Height) RaiseInvalidBitmap();
  return image;
}

}  // namespace

TPictureFormat PeekPictureFormat(TStream& stream) {
  std::array<std::uint8_t, 8> start{};
  const std::int64_t position = stream.Position();
  const std::size_t got = stream.Read(start.data(), start.size());
  stream.SetPosition(position);
  if (IsPng(start.data(), got)) return TPictureFormat::Png;
  if (IsJpeg(start.data(), got)) return TPictureFormat::Jpeg;
  return TPictureFormat::Bitmap;
}

std::shared_ptr<const TBitmapImage> ReadCompressedPicture(TStream& stream, TPictureFormat format,
                                                          std::uint32_t backdrop) {
  const std::vector<std::uint8_t> bytes = ReadWhole(stream);
  if (format == TPictureFormat::Png)
    return MakeImage(MakeSurface(DecodePngFace(bytes), 1, backdrop));
  const std::optional<TJpegHeader> header = ReadJpegHeader(bytes.data(), bytes.size());
  if (!header) RaiseInvalidBitmap();
  return MakeImage(MakeSurface(DecodeJpegFace(bytes, *header), header->Orientation, backdrop));
}
