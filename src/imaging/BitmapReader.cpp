// The bitmap file reader: the steps below run in the order the file format is read, and
// nothing of a picture changes until the new image is handed back whole.
#include <algorithm>
#include <array>
#include <new>
#include <optional>

#include "base/BuildLimits.h"
#include "base/Exception.h"
#include "base/Messages.h"
#include "imaging/Bitmap.h"
#include "imaging/PictureLimits.h"
#include "imaging/PictureReader.h"
#include "imaging/PixelFormat.h"
#include "imaging/Stream.h"

namespace {

constexpr std::uint16_t BitmapType = 0x4D42;  // "BM"
constexpr std::uint32_t CoreHeaderSize = 12;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::int64_t FileHeaderSize = 14;
// The header fields the reader uses end with the three masks of the larger headers.
constexpr std::size_t HeaderBlockSize = 52;
constexpr std::int64_t MaxDimension = MaxPictureDimension;
constexpr std::uint64_t MaxPixelBytes = MaxPicturePixelBytes;

[[noreturn]] void RaiseInvalidBitmap() {
  throw EInvalidGraphic(Messages::SInvalidBitmap);
}

std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

std::uint32_t ColorFromBgr(const std::uint8_t* p) {
  return PixelFromRgb(p[2], p[1], p[0]);
}

template <typename Make>
auto Allocate(Make make) {
  try {
    return make();
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory(Messages::SOutOfMemory);
  }
}

// Pixel memory that the decoder writes whole: nothing is filled before the data is.
Surface AllocatePicture(int width, int height) {
  return Allocate([&] { return Surface::ForOverwrite(width, height); });
}

class TBitmapReader {
 public:
  explicit TBitmapReader(TStream& stream) : Stream_(stream) {}

  std::shared_ptr<const TBitmapImage> Read();

 private:
  void ReadFileHeader();
  void ReadInfoHeader();
  void ReadCoreHeader();
  void ReadLongHeader();
  void CheckPlanes() const;
  void ReadMasks();
  void ReadColorTable();
  void ComputeDataSize();
  void CheckPictureSize() const;
  void CheckDataInStream(std::uint64_t size) const;
  std::uint64_t RunLengthDataLimit() const;
  Surface ReadUncompressed();
  Surface ReadRunLength();
  std::shared_ptr<const TBitmapImage> MakeImage(Surface pixels) const;

  TStream& Stream_;
  std::int64_t Remaining_ = 0;
  TBitmapInfo Info_;
  std::array<std::uint8_t, HeaderBlockSize> Header_{};
  TColorTable Colors_{};
  std::uint32_t ColorCount_ = 0;
  std::uint32_t DataSize_ = 0;
};

std::shared_ptr<const TBitmapImage> TBitmapReader::Read() {
  Remaining_ = Stream_.Remaining();
  if (Remaining_ == 0) return nullptr;
  ReadFileHeader();
  ReadInfoHeader();
  CheckPlanes();
  ReadMasks();
  ReadColorTable();
  ComputeDataSize();
  const bool uncompressed = Info_.Compression == bcRgb || Info_.Compression == bcBitFields;
  return MakeImage(uncompressed ? ReadUncompressed() : ReadRunLength());
}

// The pixel-data offset is not used: the data is taken to follow the colour table.
void TBitmapReader::ReadFileHeader() {
  std::array<std::uint8_t, FileHeaderSize> header;
  Stream_.ReadBuffer(header.data(), header.size());
  if (Le16(header.data()) != BitmapType) RaiseInvalidBitmap();
  Remaining_ -= FileHeaderSize;
}

// A short header is not detected: what the file lacks reads as zero.
void TBitmapReader::ReadInfoHeader() {
  Stream_.Read(Header_.data(), 4);
  Info_.HeaderSize = Le32(Header_.data());
  if (Info_.HeaderSize == CoreHeaderSize) {
    ReadCoreHeader();
  } else {
    ReadLongHeader();
  }
}

void TBitmapReader::ReadCoreHeader() {
  std::array<std::uint8_t, 8> core{};
  Stream_.Read(core.data(), core.size());
  Info_.IsCoreHeader = true;
  Info_.HeaderSize = InfoHeaderSize;
  Info_.Width = Le16(&core[0]);
  Info_.Height = Le16(&core[2]);
  Info_.Planes = Le16(&core[4]);
  Info_.BitCount = Le16(&core[6]);
  Remaining_ -= CoreHeaderSize;
}

// Fields past the first 40 bytes stay as read: the larger headers carry their masks there.
void TBitmapReader::ReadLongHeader() {
  const std::uint64_t rest = Info_.HeaderSize > 4 ? Info_.HeaderSize - 4 : 0;
  const auto kept = static_cast<std::size_t>(std::min<std::uint64_t>(rest, HeaderBlockSize - 4));
  Stream_.Read(Header_.data() + 4, kept);
  Stream_.Skip(rest - kept);
  const std::uint8_t* h = Header_.data();
  Info_.Width = static_cast<std::int32_t>(Le32(h + 4));
  Info_.Height = static_cast<std::int32_t>(Le32(h + 8));
  Info_.Planes = Le16(h + 12);
  Info_.BitCount = Le16(h + 14);
  Info_.Compression = Le32(h + 16);
  Info_.SizeImage = Le32(h + 20);
  Info_.XPelsPerMeter = static_cast<std::int32_t>(Le32(h + 24));
  Info_.YPelsPerMeter = static_cast<std::int32_t>(Le32(h + 28));
  Info_.ClrUsed = Le32(h + 32);
  Info_.ClrImportant = Le32(h + 36);
  Info_.RedMask = Le32(h + 40);
  Info_.GreenMask = Le32(h + 44);
  Info_.BlueMask = Le32(h + 48);
  Remaining_ -= Info_.HeaderSize;
}

void TBitmapReader::CheckPlanes() const {
  if (Info_.Planes != 1) RaiseInvalidBitmap();
}

// Only the 40-byte header keeps its masks after itself; the larger ones hold them inside.
void TBitmapReader::ReadMasks() {
  if (Info_.HeaderSize != InfoHeaderSize || Info_.Compression != bcBitFields) return;
  if (Info_.BitCount != 16 && Info_.BitCount != 32) return;
  std::array<std::uint8_t, 12> masks;
  Stream_.ReadBuffer(masks.data(), masks.size());
  Info_.RedMask = Le32(&masks[0]);
  Info_.GreenMask = Le32(&masks[4]);
  Info_.BlueMask = Le32(&masks[8]);
  Remaining_ -= 12;
}

// Entries past 256 are read and ignored; the table is read as a whole or not at all.
void TBitmapReader::ReadColorTable() {
  if (Info_.ClrUsed == 0) Info_.ClrUsed = DefaultColorCount(Info_.BitCount);
  const std::size_t entrySize = Info_.IsCoreHeader ? 3 : 4;
  const std::uint64_t tableSize = std::uint64_t{Info_.ClrUsed} * entrySize;
  if (tableSize > static_cast<std::uint64_t>(Stream_.Remaining())) {
    throw EReadError(Messages::SReadError);
  }
  ColorCount_ = std::min<std::uint32_t>(Info_.ClrUsed, 256);
  std::array<std::uint8_t, 256 * 4> table;
  Stream_.ReadBuffer(table.data(), ColorCount_ * entrySize);
  Stream_.Skip(tableSize - ColorCount_ * entrySize);
  for (std::uint32_t i = 0; i < ColorCount_; ++i) Colors_[i] = ColorFromBgr(&table[i * entrySize]);
  Remaining_ -= static_cast<std::int64_t>(tableSize);
}

// The data size is the smaller of what the file has left and the image size, compared as
// unsigned numbers so that a header promising more than the file holds counts as very large.
void TBitmapReader::ComputeDataSize() {
  if (Info_.SizeImage == 0) {
    Info_.SizeImage =
        static_cast<std::uint32_t>(BytesPerRow(Info_.Width, Info_.BitCount) * Info_.AbsHeight());
  }
  DataSize_ = Remaining_ < 0
                  ? Info_.SizeImage
                  : static_cast<std::uint32_t>(std::min<std::int64_t>(Remaining_, Info_.SizeImage));
}

// The decoder's own limits, checked before any pixel memory is reserved.
void TBitmapReader::CheckPictureSize() const {
  const std::int64_t width = Info_.Width;
  const std::int64_t height = Info_.AbsHeight();
  if (width <= 0 || height <= 0 || width > MaxDimension || height > MaxDimension) {
    RaiseInvalidBitmap();
  }
  const std::uint64_t stored = BytesPerRow(width, Info_.BitCount) * height;
  const std::uint64_t decoded = static_cast<std::uint64_t>(width) * height * 4;
  if (stored > MaxPixelBytes || decoded > MaxPixelBytes) RaiseInvalidBitmap();
}

void TBitmapReader::CheckDataInStream(std::uint64_t size) const {
  if (size > static_cast<std::uint64_t>(Stream_.Remaining())) {
    throw EReadError(Messages::SReadError);
  }
}

// The data is read into pixel memory of the picture's own size: bytes past it are ignored,
// and rows the data does not reach are decoded from zero bytes.
Surface TBitmapReader::ReadUncompressed() {
  CheckPictureSize();
  const std::optional<TRowDecoder> decoder = TRowDecoder::Create(Info_, Colors_);
  if (!decoder) RaiseInvalidBitmap();
  CheckDataInStream(DataSize_);
  const int width = Info_.Width;
  const int height = static_cast<int>(Info_.AbsHeight());
  Surface pixels = AllocatePicture(width, height);
  const std::size_t rowSize = BytesPerRow(width, Info_.BitCount);
  auto row = Allocate([&] { return std::vector<std::uint8_t>(rowSize); });
  std::size_t left = DataSize_;
  const std::uint32_t* zeroRow = nullptr;
  for (int fileRow = 0; fileRow < height; ++fileRow) {
    std::uint32_t* target = pixels.Row(Info_.TopDown() ? fileRow : height - 1 - fileRow);
    const std::size_t take = std::min(rowSize, left);
    left -= take;
    if (take == 0 && zeroRow) {
      std::copy_n(zeroRow, width, target);
      continue;
    }
    const std::uint8_t* stored = take == rowSize ? Stream_.ReadInPlace(rowSize) : nullptr;
    if (!stored) {
      std::fill(row.begin() + take, row.end(), 0);
      Stream_.ReadBuffer(row.data(), take);
      stored = row.data();
    }
    decoder->Decode(stored, target);
    if (take == 0) zeroRow = target;
  }
  return pixels;
}

// The most data a picture's codes can use: every pixel skipped by a move of its own (the
// dearest code per pixel), every row ended by a move, and the end code. Bytes past it could
// only repeat codes that change nothing, so they are not read.
std::uint64_t TBitmapReader::RunLengthDataLimit() const {
  return 4 * (static_cast<std::uint64_t>(Info_.Width) + 1) * Info_.AbsHeight() + 2;
}

// Run-length data is bottom-up only. Pixels the data never sets are black.
Surface TBitmapReader::ReadRunLength() {
  const bool knownPair = (Info_.Compression == bcRle8 && Info_.BitCount == 8) ||
                         (Info_.Compression == bcRle4 && Info_.BitCount == 4);
  if (!knownPair || Info_.TopDown()) RaiseInvalidBitmap();
  CheckPictureSize();
  const auto size =
      static_cast<std::size_t>(std::min<std::uint64_t>(DataSize_, RunLengthDataLimit()));
  CheckDataInStream(size);
  Surface pixels = AllocatePicture(Info_.Width, static_cast<int>(Info_.AbsHeight()));
  std::vector<std::uint8_t, TOverwriteAllocator<std::uint8_t>> copy;
  const std::uint8_t* data = Stream_.ReadInPlace(size);
  if (!data) {
    copy = Allocate([&] { return decltype(copy)(size); });
    Stream_.ReadBuffer(copy.data(), size);
    data = copy.data();
  }
  DecodeRunLength(data, size, Info_.BitCount, Colors_, pixels);
  return pixels;
}

std::shared_ptr<const TBitmapImage> TBitmapReader::MakeImage(Surface pixels) const {
  auto image = std::make_shared<TBitmapImage>();
  image->Info = Info_;
  image->Pixels = std::move(pixels);
  image->ColorTable.assign(Colors_.begin(), Colors_.begin() + ColorCount_);
  return image;
}

}  // namespace

std::shared_ptr<const TBitmapImage> ReadBitmapImage(TStream& stream, std::uint32_t backdrop) {
  const TPictureFormat format = PeekPictureFormat(stream);
  if (format != TPictureFormat::Bitmap) return ReadCompressedPicture(stream, format, backdrop);
  return TBitmapReader(stream).Read();
}
