#include "imaging/JpegHeader.h"

#include <cstring>

namespace {

constexpr std::uint8_t StartOfScan = 0xDA;
constexpr std::uint8_t EndOfImage = 0xD9;
constexpr std::uint8_t Jfif = 0xE0;
constexpr std::uint8_t Exif = 0xE1;
constexpr std::uint8_t Adobe = 0xEE;
constexpr std::uint16_t OrientationTag = 0x0112;

// Markers without a length: start of image, the restart markers and TEM.
bool StandsAlone(std::uint8_t marker) {
  return marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// Start-of-frame markers; C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning)
// share the range.
bool IsFrameHeader(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::uint16_t Be16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// Reads integers in the byte order a TIFF header names.
class TTiffBytes {
 public:
  TTiffBytes(const std::uint8_t* data, std::size_t size, bool bigEndian)
      : Data_(data), Size_(size), BigEndian_(bigEndian) {}

  bool Has(std::size_t at, std::size_t count) const { return at <= Size_ && count <= Size_ - at; }
  std::uint16_t U16(std::size_t at) const {
    const std::uint8_t* p = Data_ + at;
    return static_cast<std::uint16_t>(BigEndian_ ? p[0] << 8 | p[1] : p[1] << 8 | p[0]);
  }
  std::uint32_t U32(std::size_t at) const {
    const std::uint32_t high = U16(at);
    const std::uint32_t low = U16(at + 2);
    return BigEndian_ ? high << 16 | low : low << 16 | high;
  }

 private:
  const std::uint8_t* Data_;
  std::size_t Size_;
  bool BigEndian_;
};

// The orientation entry of the first image directory; 1 when there is none or it is unknown.
int ExifOrientation(const std::uint8_t* data, std::size_t size) {
  if (size < 14 || std::memcmp(data, "Exif\0\0", 6) != 0) return 1;
  const std::uint8_t* tiff = data + 6;
  const std::size_t tiffSize = size - 6;
  const bool bigEndian = tiff[0] == 'M' && tiff[1] == 'M';
  if (!bigEndian && !(tiff[0] == 'I' && tiff[1] == 'I')) return 1;
  const TTiffBytes bytes(tiff, tiffSize, bigEndian);
  if (bytes.U16(2) != 42) return 1;
  const std::uint32_t directory = bytes.U32(4);
  if (!bytes.Has(directory, 2)) return 1;
  const std::uint16_t count = bytes.U16(directory);
  for (std::size_t n = 0; n < count; ++n) {
    const std::size_t entry = directory + 2 + n * 12;
    if (!bytes.Has(entry, 12)) return 1;
    if (bytes.U16(entry) != OrientationTag) continue;
    const int value = bytes.U16(entry + 8);
    return value >= 1 && value <= 8 ? value : 1;
  }
  return 1;
}

// What the frame header says besides the size: the components and their sampling.
void ReadFrameComponents(const std::uint8_t* segment, std::size_t size, TJpegHeader& header,
                         bool& namedRgb) {
  header.Components = segment[5];
  const std::uint8_t* component = segment + 6;
  for (std::size_t c = 0; c < header.AcrossSampling.size(); ++c, component += 3) {
    if (c >= static_cast<std::size_t>(header.Components) || 6 + 3 * (c + 1) > size) break;
    header.AcrossSampling[c] = component[1] >> 4;
    header.DownSampling[c] = component[1] & 0x0F;
  }
  namedRgb = header.Components == 3 && size >= 15 && segment[6] == 'R' && segment[9] == 'G' &&
             segment[12] == 'B';
}

// An Adobe marker's colour transform: 0 means the components are red, green and blue.
int AdobeTransform(const std::uint8_t* segment, std::size_t size) {
  if (size < 12 || std::memcmp(segment, "Adobe", 5) != 0) return -1;
  return segment[11];
}

// Inside image data a 0xFF byte is followed by 0 or a restart marker, so the first 0xFF 0xD9
// from the first scan on is the end of the image.
std::optional<TJpegHeader> EndsAfterScan(TJpegHeader header, const std::uint8_t* scan,
                                         std::size_t size) {
  if (header.Components == 0) return std::nullopt;
  for (std::size_t i = 0; i + 1 < size; ++i) {
    if (scan[i] == 0xFF && scan[i + 1] == EndOfImage) {
      header.Complete = true;
      break;
    }
  }
  return header;
}

}  // namespace

std::optional<TJpegHeader> ReadJpegHeader(const std::uint8_t* data, std::size_t size) {
  TJpegHeader header;
  bool orientationSeen = false;
  bool jfifSeen = false;
  bool namedRgb = false;
  int adobeTransform = -1;
  std::size_t at = 2;  // past the start of image
  while (at < size) {
    if (data[at] != 0xFF) return std::nullopt;
    while (at < size && data[at] == 0xFF) ++at;  // fill bytes
    if (at >= size) return std::nullopt;
    const std::uint8_t marker = data[at++];
    if (StandsAlone(marker)) continue;
    if (marker == StartOfScan) {
      header.StoredAsRgb = !jfifSeen && (adobeTransform >= 0 ? adobeTransform == 0 : namedRgb);
      return EndsAfterScan(header, data + at, size - at);
    }
    if (marker == EndOfImage || size - at < 2) return std::nullopt;
    const std::size_t length = Be16(data + at);
    if (length < 2 || length > size - at) return std::nullopt;
    const std::uint8_t* segment = data + at + 2;
    const std::size_t segmentSize = length - 2;
    if (marker == Exif && !orientationSeen) {
      header.Orientation = ExifOrientation(segment, segmentSize);
      orientationSeen = segmentSize >= 6 && std::memcmp(segment, "Exif\0\0", 6) == 0;
    } else if (IsFrameHeader(marker) && header.Components == 0) {
      if (segmentSize < 6) return std::nullopt;
      header.Height = Be16(segment + 1);
      header.Width = Be16(segment + 3);
      ReadFrameComponents(segment, segmentSize, header, namedRgb);
    } else if (marker == Jfif) {
      jfifSeen = jfifSeen || (segmentSize >= 5 && std::memcmp(segment, "JFIF\0", 5) == 0);
    } else if (marker == Adobe && adobeTransform < 0) {
      adobeTransform = AdobeTransform(segment, segmentSize);
    }
    at += length;
  }
  return std::nullopt;
}
