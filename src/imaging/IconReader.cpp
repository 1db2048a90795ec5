// The icon file reader: the directory, the choice of one image, and its picture. Every offset
// and size of the file is taken as it stands; what lies outside the file reads as zero.
#include "imaging/IconReader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>

#include "base/BuildLimits.h"
#include "base/Exception.h"
#include "base/Messages.h"
#include "imaging/BitmapInfo.h"
#include "platform/png/Png.h"

namespace {

constexpr std::size_t IconHeaderSize = 6;
constexpr std::size_t DirEntrySize = 16;
constexpr std::uint32_t ImageHeaderSize = 40;
constexpr std::int64_t MaxImageDimension = 65535;

[[noreturn]] void RaiseOutOfResources() {
  throw EOutOfResources(Messages::SOutOfResources);
}

// A stretch of the icon's bytes; reads past the file or past the stretch give zero.
class TByteWindow {
 public:
  TByteWindow(const std::vector<std::uint8_t>& bytes, std::uint64_t offset, std::uint64_t size) {
    if (offset >= bytes.size()) return;
    Data_ = bytes.data() + offset;
    Available_ = std::min<std::uint64_t>(size, bytes.size() - offset);
  }

  std::uint8_t At(std::uint64_t i) const { return i < Available_ ? Data_[i] : 0; }
  std::uint16_t Le16(std::uint64_t i) const {
    return static_cast<std::uint16_t>(At(i) | At(i + 1) << 8);
  }
  std::uint32_t Le32(std::uint64_t i) const {
    return std::uint32_t{Le16(i)} | std::uint32_t{Le16(i + 2)} << 16;
  }
  const std::uint8_t* Data() const { return Data_; }
  std::size_t Available() const { return static_cast<std::size_t>(Available_); }

 private:
  const std::uint8_t* Data_ = nullptr;
  std::uint64_t Available_ = 0;
};

TByteWindow WholeFile(const std::vector<std::uint8_t>& bytes) {
  return TByteWindow(bytes, 0, bytes.size());
}

// Every entry the count names is read, those past the file's end as zero; a fuzzing build
// reads fewer.
constexpr std::uint16_t MaxEntriesRead = LimitForBuild<std::uint16_t>(65535, 64);

std::vector<TIconDirEntry> ReadDirectory(const std::vector<std::uint8_t>& bytes) {
  const TByteWindow file = WholeFile(bytes);
  const std::uint16_t count = std::min(file.Le16(4), MaxEntriesRead);
  // With no entries, the first one is read from an empty directory: all zero.
  std::vector<TIconDirEntry> entries(std::max<std::uint16_t>(count, 1));
  for (std::size_t n = 0; n < count; ++n) {
    const std::uint64_t at = IconHeaderSize + n * DirEntrySize;
    entries[n] = {file.At(at), file.At(at + 1), file.Le16(at + 2), file.Le32(at + 8),
                  file.Le32(at + 12)};
  }
  return entries;
}

std::int64_t ScreenColors(int screenBitsPerPixel) {
  return screenBitsPerPixel > 8 ? 2147483647 : std::int64_t{1} << std::max(screenBitsPerPixel, 0);
}

// At equal distance the smaller image wins; growing past the request only when nearer.
bool CloserSize(const TIconDirEntry& entry, const TIconDirEntry& best, int requestWidth,
                int requestHeight) {
  const int dx = entry.Width - requestWidth;
  const int dy = entry.Height - requestHeight;
  const int dx0 = best.Width - requestWidth;
  const int dy0 = best.Height - requestHeight;
  return std::abs(dx) <= std::abs(dx0) && (dx <= 0 || dx <= dx0) && std::abs(dy) <= std::abs(dy0) &&
         (dy <= 0 || dy <= dy0);
}

}  // namespace

std::size_t ChooseIconEntry(const std::vector<TIconDirEntry>& entries, int requestWidth,
                            int requestHeight, int screenBitsPerPixel) {
  if (entries.empty()) return 0;
  const std::int64_t screenColors = ScreenColors(screenBitsPerPixel);
  std::size_t best = 0;
  std::int64_t bestColors = entries[0].ColorCount();
  for (std::size_t n = 1; n < entries.size(); ++n) {
    const std::int64_t colors = entries[n].ColorCount();
    if (colors <= screenColors && colors >= bestColors &&
        CloserSize(entries[n], entries[best], requestWidth, requestHeight)) {
      best = n;
      bestColors = colors;
    }
  }
  return best;
}

namespace {

// Reads the pixels of an icon image stored the bitmap way: a 40-byte header (height twice
// the image's), a colour table, colour rows, then 1-bit mask rows, all bottom row first.
class TDibIconImage {
 public:
  explicit TDibIconImage(const TByteWindow& data);

  void Draw(TIconPicture& picture) const;

 private:
  std::uint32_t ColorAt(std::int64_t x, std::int64_t y, std::uint8_t& alpha) const;
  bool MaskedAt(std::int64_t x, std::int64_t y) const;
  std::uint32_t TableColor(std::uint32_t index) const;

  const TByteWindow& Data_;
  std::int64_t Width_ = 0;
  std::int64_t Height_ = 0;
  int BitCount_ = 0;
  std::uint64_t TableStart_ = ImageHeaderSize;
  std::uint32_t TableSize_ = 0;
  std::uint64_t ColorRows_ = 0;
  std::uint64_t ColorStride_ = 0;
  std::uint64_t MaskRows_ = 0;
  std::uint64_t MaskStride_ = 0;
};

bool KnownIconDepth(int bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
         bitCount == 32;
}

// The header's height counts colour and mask rows together; halved as an unsigned number.
TDibIconImage::TDibIconImage(const TByteWindow& data) : Data_(data) {
  Width_ = static_cast<std::int32_t>(data.Le32(4));
  Height_ = data.Le32(8) >> 1;
  BitCount_ = data.Le16(14);
  const std::uint32_t compression = data.Le32(16);
  if (Width_ <= 0 || Width_ > MaxImageDimension || Height_ <= 0 || Height_ > MaxImageDimension ||
      !KnownIconDepth(BitCount_) || compression != bcRgb) {
    RaiseOutOfResources();
  }
  TableSize_ = DefaultColorCount(BitCount_);
  ColorRows_ = TableStart_ + TableSize_ * 4;
  ColorStride_ = BytesPerRow(Width_, BitCount_);
  MaskRows_ = ColorRows_ + ColorStride_ * Height_;
  MaskStride_ = BytesPerRow(Width_, 1);
}

std::uint32_t TDibIconImage::TableColor(std::uint32_t index) const {
  if (index >= TableSize_) return 0;
  const std::uint64_t at = TableStart_ + index * 4;
  return PixelFromRgb(Data_.At(at + 2), Data_.At(at + 1), Data_.At(at));
}

// x and y count from the top left of the image.
std::uint32_t TDibIconImage::ColorAt(std::int64_t x, std::int64_t y, std::uint8_t& alpha) const {
  const std::uint64_t row = ColorRows_ + ColorStride_ * (Height_ - 1 - y);
  alpha = 0;
  switch (BitCount_) {
    case 1:
      return TableColor((Data_.At(row + x / 8) >> (7 - x % 8)) & 1);
    case 4:
      return TableColor((Data_.At(row + x / 2) >> (x % 2 ? 0 : 4)) & 15);
    case 8:
      return TableColor(Data_.At(row + x));
    case 16: {
      const std::uint16_t p = Data_.Le16(row + x * 2);
      return PixelFromRgb(((p >> 10) & 31) * 255 / 31, ((p >> 5) & 31) * 255 / 31,
                          (p & 31) * 255 / 31);
    }
    case 24: {
      const std::uint64_t at = row + x * 3;
      return PixelFromRgb(Data_.At(at + 2), Data_.At(at + 1), Data_.At(at));
    }
    default: {
      const std::uint64_t at = row + x * 4;
      alpha = Data_.At(at + 3);
      return PixelFromRgb(Data_.At(at + 2), Data_.At(at + 1), Data_.At(at));
    }
  }
}

bool TDibIconImage::MaskedAt(std::int64_t x, std::int64_t y) const {
  const std::uint64_t row = MaskRows_ + MaskStride_ * (Height_ - 1 - y);
  return (Data_.At(row + x / 8) >> (7 - x % 8)) & 1;
}

// Scales the image to the picture's size, nearest pixel, colour and mask alike.
void TDibIconImage::Draw(TIconPicture& picture) const {
  const int width = picture.Width();
  const int height = picture.Height();
  bool hasAlpha = false;
  for (int y = 0; y < height; ++y) {
    const std::int64_t sy = std::int64_t{y} * Height_ / height;
    for (int x = 0; x < width; ++x) {
      const std::int64_t sx = std::int64_t{x} * Width_ / width;
      std::uint8_t alpha;
      picture.Color.SetPixel(x, y, ColorAt(sx, sy, alpha));
      picture.Alpha[static_cast<std::size_t>(y) * width + x] = alpha;
      hasAlpha = hasAlpha || alpha != 0;
    }
  }
  if (hasAlpha) return;
  for (int y = 0; y < height; ++y) {
    const std::int64_t sy = std::int64_t{y} * Height_ / height;
    for (int x = 0; x < width; ++x) {
      const bool masked = MaskedAt(std::int64_t{x} * Width_ / width, sy);
      picture.Alpha[static_cast<std::size_t>(y) * width + x] = masked ? 0 : 255;
    }
  }
}

// Icons hold small images; a PNG entry larger than this is not an icon worth decoding.
constexpr PngLimits IconPngLimits = LimitForBuild(PngLimits{4096, 4096, std::uint64_t{64} << 20},
                                                  PngLimits{256, 256, std::uint64_t{1} << 20});

RgbaImage DecodeIconPng(const std::uint8_t* data, std::size_t size) {
  RgbaImage png;
  std::string error;
  if (!DecodePng(data, size, png, error, IconPngLimits)) RaiseOutOfResources();
  return png;
}

void DrawPngImage(const RgbaImage& png, TIconPicture& picture) {
  const int width = picture.Width();
  const int height = picture.Height();
  for (int y = 0; y < height; ++y) {
    const std::int64_t sy = std::int64_t{y} * png.Height / height;
    for (int x = 0; x < width; ++x) {
      const std::int64_t sx = std::int64_t{x} * png.Width / width;
      const std::uint8_t* p = &png.Pixels[(sy * png.Width + sx) * 4];
      picture.Color.SetPixel(x, y, PixelFromRgb(p[0], p[1], p[2]));
      picture.Alpha[static_cast<std::size_t>(y) * width + x] = p[3];
    }
  }
}

TIconPicture BlankPicture(int width, int height) {
  try {
    TIconPicture picture;
    picture.Color = Surface(width, height);
    picture.Alpha.assign(static_cast<std::size_t>(width) * height, 0);
    return picture;
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory(Messages::SOutOfMemory);
  }
}

// A stored size of 0 is the format's way of writing 256: the pixels are made at that size, so
// that the icon shows, while the recorded size stays 0. A fuzzing build draws smaller pictures
// the same way.
constexpr int MaxPictureSide = LimitForBuild(256, 32);

int IconSide(int stored) {
  return std::min(stored == 0 ? 256 : stored, MaxPictureSide);
}

// A PNG named as the icon is one image: made at its own size up to the largest an icon file's
// image is made at, and scaled the same way.
TIconPicture MakePngIconPicture(const std::vector<std::uint8_t>& bytes) {
  const RgbaImage png = DecodeIconPng(bytes.data(), bytes.size());
  TIconPicture picture =
      BlankPicture(std::min(png.Width, MaxPictureSide), std::min(png.Height, MaxPictureSide));
  picture.RecordedWidth = picture.Width();
  picture.RecordedHeight = picture.Height();
  DrawPngImage(png, picture);
  return picture;
}

}  // namespace

TIconPicture MakeIconPicture(const std::vector<std::uint8_t>& bytes, const TIconRequest& request) {
  if (IsPng(bytes.data(), bytes.size())) return MakePngIconPicture(bytes);
  const TByteWindow file = WholeFile(bytes);
  const std::uint16_t type = file.Le16(2);
  if (type == 0) return DefaultApplicationIcon(request.Width, request.Height);
  if (type != 1) throw EInvalidGraphic(Messages::SInvalidIcon);
  const std::vector<TIconDirEntry> entries = ReadDirectory(bytes);
  const TIconDirEntry& entry =
      entries[ChooseIconEntry(entries, request.Width, request.Height, request.ScreenBitsPerPixel)];
  TIconPicture picture = BlankPicture(IconSide(entry.Width), IconSide(entry.Height));
  picture.RecordedWidth = entry.Width;
  picture.RecordedHeight = entry.Height;
  const TByteWindow data(bytes, entry.ImageOffset, entry.ImageSize);
  // Today's icon files keep their large images as PNG.
  if (IsPng(data.Data(), data.Available())) {
    DrawPngImage(DecodeIconPng(data.Data(), data.Available()), picture);
  } else {
    TDibIconImage(data).Draw(picture);
  }
  return picture;
}

// A plain window: grey frame, navy title bar, white client area.
TIconPicture DefaultApplicationIcon(int width, int height) {
  width = std::clamp(width, 1, 256);
  height = std::clamp(height, 1, 256);
  TIconPicture picture = BlankPicture(width, height);
  picture.IsStockIcon = true;
  picture.RecordedWidth = width;
  picture.RecordedHeight = height;
  const int titleBottom = std::max(2, height / 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      picture.Color.SetPixel(x, y, frame ? 0x808080 : y < titleBottom ? 0x000080 : 0xFFFFFF);
    }
  }
  std::fill(picture.Alpha.begin(), picture.Alpha.end(), 255);
  return picture;
}
