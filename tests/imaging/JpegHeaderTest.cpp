#include "imaging/JpegHeader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes Start = {0xFF, 0xD8};
const Bytes Jfif = {0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};

Bytes Adobe(std::uint8_t transform) {
  return {0xFF, 0xEE, 0, 14, 'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, transform};
}

// A colour frame of three components with those names, luma sampled 2 x 2 and blue
// difference 2 x 1, then an empty scan and the end of the image.
Bytes Picture(const Bytes& markers, std::array<std::uint8_t, 3> names) {
  const Bytes frame = {0xFF,     0xC0, 0, 17,       8,    0, 16,       0,    16, 3,
                       names[0], 0x22, 0, names[1], 0x21, 1, names[2], 0x11, 1};
  const Bytes scan = {0xFF, 0xDA, 0, 8, 1, names[0], 0, 0, 63, 0, 0xFF, 0xD9};
  Bytes bytes;
  bytes.reserve(2 + markers.size() + frame.size() + scan.size());
  for (const Bytes* part : {&Start, &markers, &frame, &scan})
    bytes.insert(bytes.end(), part->begin(), part->end());
  return bytes;
}

}  // namespace

TEST(JpegHeader, ReadsEachComponentsSampling) {
  const Bytes bytes = Picture({}, {1, 2, 3});
  const std::optional<TJpegHeader> header = ReadJpegHeader(bytes.data(), bytes.size());
  ASSERT_TRUE(header);
  EXPECT_EQ(header->Components, 3);
  EXPECT_EQ(header->AcrossSampling, (std::array<int, 3>{2, 2, 1}));
  EXPECT_EQ(header->DownSampling, (std::array<int, 3>{2, 1, 1}));
  EXPECT_TRUE(header->Complete);
}

// Red, green and blue stored as such are told apart as the reference decoder does: a JFIF
// marker means luma and colour differences, else an Adobe marker's transform decides, else the
// components' names.
TEST(JpegHeader, TellsComponentsStoredAsRedGreenBlue) {
  const struct {
    const char* Name;
    Bytes Markers;
    std::array<std::uint8_t, 3> Names;
    bool StoredAsRgb;
  } cases[] = {
      {"numbered components", {}, {1, 2, 3}, false},
      {"components named R, G, B", {}, {'R', 'G', 'B'}, true},
      {"named R, G, B after a JFIF marker", Jfif, {'R', 'G', 'B'}, false},
      {"Adobe marker without transform", Adobe(0), {1, 2, 3}, true},
      {"Adobe marker with the colour transform", Adobe(1), {'R', 'G', 'B'}, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Name);
    const Bytes bytes = Picture(row.Markers, row.Names);
    const std::optional<TJpegHeader> header = ReadJpegHeader(bytes.data(), bytes.size());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->StoredAsRgb, row.StoredAsRgb);
  }
}
