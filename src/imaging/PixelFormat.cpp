/*
 * Turns stored bitmap rows into surface pixels. TRowDecoder handles uncompressed rows from 1 to 32
 * bits, with one TMaskChannel per colour to extract and scale bit-field channels to 8 bits. A
 * TRowDecoder can only be had from Create, which refuses depths and compressions the Decode switch
 * does not handle and masks whose bits are split. TRunLengthDecoder walks 8-bit or 4-bit
 * run-length codes into a bottom-up target surface. It keeps one linear fill mark, so each target
 * pixel is either written by a code or set to black.
 */
#include "imaging/PixelFormat.h"

#include <algorithm>
#include <bit>

#include "graphics/Surface.h"

TMaskChannel::TMaskChannel(std::uint32_t mask) : Mask_(mask) {
  // A zero mask leaves Shift_ and Bits_ at 0 and the scale table zeroed, so Extract yields 0 for
  // that channel.
  if (mask == 0) return;
  Shift_ = std::countr_zero(mask);
  Bits_ = std::popcount(mask);
  // Channels of 8 or more bits need no table: Extract keeps the top eight bits of the run instead.
  if (Bits_ >= 8) return;
  const std::uint32_t max = (std::uint32_t{1} << Bits_) - 1;
  for (std::uint32_t value = 0; value <= max; ++value) {
    // Rounded scaling of a Bits_-wide value to 0..255. For a 5-bit channel (max 31), 16 gives
    // (4080 + 15) / 31 = 132 and 31 gives 255.
    Scale_[value] = static_cast<std::uint8_t>((value * 255 + max / 2) / max);
  }
}

bool TMaskChannel::Contiguous() const {
  // Shifted down, a single run is 2^k - 1, whose AND with the next number is zero. 0x03E0 gives
  // 0x1F, and 0x1F & 0x20 = 0; 0x0500 gives 0x5, and 0x5 & 0x6 = 4. A zero mask passes.
  const std::uint32_t run = Mask_ >> Shift_;
  return (run & (run + 1)) == 0;
}

namespace {

struct DefaultMasks {
  std::uint32_t Red, Green, Blue;
};

DefaultMasks MasksFor(const TBitmapInfo& info) {
  // Bit-field headers supply their own masks. Otherwise 16-bit pixels default to 5-5-5 and every
  // other depth to 8-8-8, which the palette depths never read.
  if (info.Compression == bcBitFields) return {info.RedMask, info.GreenMask, info.BlueMask};
  if (info.BitCount == 16) return {0x7C00, 0x03E0, 0x001F};
  return {0xFF0000, 0x00FF00, 0x0000FF};
}

bool KnownDepth(const TBitmapInfo& info) {
  switch (info.BitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
      // Palette depths and 24 bits are accepted only uncompressed, and 16 and 32 bits also with
      // bit fields. Run-length and every other compression return false, so Create refuses them.
      return info.Compression == bcRgb;
    case 16:
    case 32:
      return info.Compression == bcRgb || info.Compression == bcBitFields;
    default:
      return false;
  }
}

// Assembles the bytes as little-endian whatever the host's byte order, reading them one at a time
// so no alignment is needed.
std::uint32_t LoadLe32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

}  // namespace

std::optional<TRowDecoder> TRowDecoder::Create(const TBitmapInfo& info, const TColorTable& colors) {
  if (!KnownDepth(info)) return std::nullopt;
  const DefaultMasks masks = MasksFor(info);
  TRowDecoder decoder(info, colors, masks.Red, masks.Green, masks.Blue);
  // Masks with split bits are refused, so each extracted value stays within the channel's bit
  // count and matches the scale table.
  if (!decoder.Red_.Contiguous() || !decoder.Green_.Contiguous() || !decoder.Blue_.Contiguous()) {
    return std::nullopt;
  }
  return decoder;
}

// Keeps a pointer to colors, so the table must outlive the decoder. PlainRgb32_ marks the default
// 8-8-8 masks, which DecodeBitFields32 copies without per-channel extraction.
TRowDecoder::TRowDecoder(const TBitmapInfo& info, const TColorTable& colors, std::uint32_t red,
                         std::uint32_t green, std::uint32_t blue)
    : Width_(info.Width),
      BitCount_(info.BitCount),
      PlainRgb32_(red == 0xFF0000 && green == 0x00FF00 && blue == 0x0000FF),
      Colors_(&colors),
      Red_(red),
      Green_(green),
      Blue_(blue) {}

void TRowDecoder::Decode(const std::uint8_t* src, std::uint32_t* dst) const {
  const TColorTable& colors = *Colors_;
  switch (BitCount_) {
    case 1:
      // Bits are read most significant first: pixel 10 at 1 bit is bit 5 of byte 1.
      for (int x = 0; x < Width_; ++x) dst[x] = colors[(src[x >> 3] >> (7 - (x & 7))) & 1];
      break;
    case 4:
      // High nibble first: pixel 3 is the low nibble of byte 1.
      for (int x = 0; x < Width_; ++x) dst[x] = colors[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
      break;
    case 8:
      for (int x = 0; x < Width_; ++x) dst[x] = colors[src[x]];
      break;
    case 16:
      DecodeBitFields16(src, dst);
      break;
    case 24:
      DecodeRgb24(src, dst);
      break;
    default:
      // Only 32 bits reach here, since Create refuses every other depth.
      DecodeBitFields32(src, dst);
      break;
  }
}

// Four pixels from three 32-bit words at a time: the hot loop of the commonest pictures.
void TRowDecoder::DecodeRgb24(const std::uint8_t* src, std::uint32_t* dst) const {
  int x = 0;
  // Pixels are stored blue, green, red. The top byte of a plus the low two bytes of b form pixel
  // 1. The top two bytes of b plus the low byte of c form pixel 2. The upper three bytes of c are
  // pixel 3.
  for (; x + 4 <= Width_; x += 4, src += 12) {
    const std::uint32_t a = LoadLe32(src);
    const std::uint32_t b = LoadLe32(src + 4);
    const std::uint32_t c = LoadLe32(src + 8);
    dst[x] = a & 0xFFFFFF;
    dst[x + 1] = ((a >> 24) | (b << 8)) & 0xFFFFFF;
    dst[x + 2] = ((b >> 16) | (c << 16)) & 0xFFFFFF;
    dst[x + 3] = c >> 8;
  }
  // The last Width % 4 pixels are done one at a time, so no read goes past the row's 3 * Width
  // bytes; a width of 6 leaves 2 here.
  for (; x < Width_; ++x, src += 3) {
    dst[x] = std::uint32_t{src[0]} | std::uint32_t{src[1]} << 8 | std::uint32_t{src[2]} << 16;
  }
}

void TRowDecoder::DecodeBitFields16(const std::uint8_t* src, std::uint32_t* dst) const {
  for (int x = 0; x < Width_; ++x, src += 2) {
    const std::uint32_t p = std::uint32_t{src[0]} | std::uint32_t{src[1]} << 8;
    dst[x] = PixelFromRgb(Red_.Extract(p), Green_.Extract(p), Blue_.Extract(p));
  }
}

void TRowDecoder::DecodeBitFields32(const std::uint8_t* src, std::uint32_t* dst) const {
  if (PlainRgb32_) {
    // With the default masks the top byte is simply dropped.
    for (int x = 0; x < Width_; ++x, src += 4) dst[x] = LoadLe32(src) & 0xFFFFFF;
    return;
  }
  for (int x = 0; x < Width_; ++x, src += 4) {
    const std::uint32_t p = LoadLe32(src);
    dst[x] = PixelFromRgb(Red_.Extract(p), Green_.Extract(p), Blue_.Extract(p));
  }
}

namespace {

// Walks run-length data. Rows count from the bottom; x may run past the width, where nothing
// is written, but never past it by more than one step. The codes reach the pixels in order,
// row by row, so what they skip is made black just before the next write and at the end:
// nothing is filled twice.
class TRunLengthDecoder {
 public:
  // Any depth other than 4 is read as 8-bit.
  TRunLengthDecoder(const std::uint8_t* data, std::size_t size, int bitsPerPixel,
                    const TColorTable& colors, Surface& target)
      : Data_(data), Size_(size), FourBit_(bitsPerPixel == 4), Colors_(colors), Target_(target) {}

  void Run();

 private:
  void Decode();
  std::uint32_t* RowToWrite(int end);
  void FillTo(std::int64_t position);
  bool HasBytes(std::size_t count) const { return Size_ - Pos_ >= count; }
  bool RowInside() const { return Y_ < Target_.Height(); }
  void Encoded(int count, std::uint8_t value);
  bool Escape(std::uint8_t code);
  void Absolute(int count);
  void StoredIndices(const std::uint8_t* indices, int count);
  void Put(int count, std::uint8_t first, std::uint8_t second);

  const std::uint8_t* Data_;
  std::size_t Size_;
  std::size_t Pos_ = 0;
  bool FourBit_;
  const TColorTable& Colors_;
  Surface& Target_;
  // X_ is clamped to the width; Y_ counts from the bottom and may pass the height, which ends
  // decoding.
  int X_ = 0;
  int Y_ = 0;
  // Pixels before this place, counted row by row from the bottom row, are set.
  std::int64_t Filled_ = 0;
};

void TRunLengthDecoder::Run() {
  Decode();
  // Blackens whatever the codes left after the last write, up to Height * Width pixels, counted in
  // 64 bits so the product cannot overflow int.
  FillTo(std::int64_t{Target_.Height()} * Target_.Width());
}

void TRunLengthDecoder::Decode() {
  // Stops at the end of the data or once Y_ leaves the picture; an odd trailing byte is ignored.
  while (RowInside() && HasBytes(2)) {
    const std::uint8_t count = Data_[Pos_];
    const std::uint8_t value = Data_[Pos_ + 1];
    Pos_ += 2;
    if (count != 0) {
      Encoded(count, value);
    } else if (!Escape(value)) {
      return;
    }
  }
}

// The current row, once the pixels skipped before X_ are black; X_ to end is written next.
std::uint32_t* TRunLengthDecoder::RowToWrite(int end) {
  const std::int64_t rowStart = std::int64_t{Y_} * Target_.Width();
  // Blackens the pixels skipped since the last write, including rows jumped by line ends and
  // deltas. It then marks everything up to end as set, because the caller fills X_ to end.
  FillTo(rowStart + X_);
  Filled_ = rowStart + end;
  // With height 10, Y_ 0 is surface row 9.
  return Target_.Row(Target_.Height() - 1 - Y_);
}

void TRunLengthDecoder::FillTo(std::int64_t position) {
  const int width = Target_.Width();
  // Fills in row-sized pieces along the bottom-up order. For width 4, Filled_ 6 and position 13,
  // it blackens 2 pixels of row 1, all 4 of row 2 and 1 of row 3.
  while (Filled_ < position) {
    const auto y = static_cast<int>(Filled_ / width);
    const auto x = static_cast<int>(Filled_ % width);
    const auto count = static_cast<int>(std::min<std::int64_t>(width - x, position - Filled_));
    std::fill_n(Target_.Row(Target_.Height() - 1 - y) + x, count, 0u);
    Filled_ += count;
  }
}

// Pixels alternate between first and second (an 8-bit run passes the same index twice).
void TRunLengthDecoder::Put(int count, std::uint8_t first, std::uint8_t second) {
  const int width = Target_.Width();
  // Pixels past the width are dropped, and X_ stays at the width so the rest of the run writes
  // nothing.
  const int end = std::min(X_ + count, width);
  if (X_ < end) {
    std::uint32_t* row = RowToWrite(end);
    const std::uint32_t colors[2] = {Colors_[first], Colors_[second]};
    for (int x = X_, n = 0; x < end; ++x, ++n) row[x] = colors[n & 1];
  }
  X_ = std::min(X_ + count, width);
}

void TRunLengthDecoder::Encoded(int count, std::uint8_t value) {
  if (FourBit_) {
    // Count 5 with value 0x12 gives indices 1, 2, 1, 2, 1.
    Put(count, value >> 4, value & 15);
  } else {
    Put(count, value, value);
  }
}

// Returns false at the end of the bitmap.
bool TRunLengthDecoder::Escape(std::uint8_t code) {
  switch (code) {
    case 0:
      X_ = 0;
      ++Y_;
      return true;
    case 1:
      return false;
    case 2:
      if (!HasBytes(2)) return false;
      // Delta: two bytes move right (clamped to the width) and up. A delta cut off by the end of
      // the data ends decoding.
      X_ = std::min(X_ + Data_[Pos_], Target_.Width());
      Y_ += Data_[Pos_ + 1];
      Pos_ += 2;
      return true;
    default:
      // Codes 3 to 255 are absolute runs of that many pixels.
      Absolute(code);
      return true;
  }
}

// count pixels stored as they are, the bytes padded to a 16-bit boundary; cut at the data's end.
void TRunLengthDecoder::Absolute(int count) {
  // Four-bit pixels pack two to a byte: count 5 takes 3 bytes, and 1 pad byte makes the step 4.
  const std::size_t bytes = FourBit_ ? (count + 1) / 2 : count;
  const std::size_t available = std::min(bytes, Size_ - Pos_);
  if (FourBit_) {
    for (std::size_t i = 0; i < available; ++i) {
      const std::uint8_t byte = Data_[Pos_ + i];
      // The last byte of an odd count gives one pixel: with count 5 and i 2, this is min(2, 1).
      Put(std::min(2, count - static_cast<int>(2 * i)), byte >> 4, byte & 15);
    }
  } else {
    StoredIndices(Data_ + Pos_, static_cast<int>(available));
  }
  // Skips the pad byte too, but never past the data.
  Pos_ += std::min(bytes + (bytes & 1), Size_ - Pos_);
}

void TRunLengthDecoder::StoredIndices(const std::uint8_t* indices, int count) {
  const int end = std::min(X_ + count, Target_.Width());
  if (X_ < end) {
    std::uint32_t* row = RowToWrite(end);
    for (int x = X_; x < end; ++x) row[x] = Colors_[*indices++];
  }
  X_ = std::min(X_ + count, Target_.Width());
}

}  // namespace

void DecodeRunLength(const std::uint8_t* data, std::size_t size, int bitsPerPixel,
                     const TColorTable& colors, Surface& target) {
  TRunLengthDecoder(data, size, bitsPerPixel, colors, target).Run();
}
