// The PNG codec's guard against data that claims more than it holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/png/Png.h"

namespace {

void PutChunk(std::vector<std::uint8_t>& out, const char* type, std::uint32_t claimedLength,
              const std::vector<std::uint8_t>& data) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(claimedLength >> shift));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), 4, 0);  // the CRC, never reached
}

// A 1 x 1 header, then a text chunk that claims length bytes and holds three.
std::vector<std::uint8_t> PngWithTextChunk(std::uint32_t length) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(png, "IHDR", 13, {0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0});
  PutChunk(png, "tEXt", length, {'a', 0, 'b'});
  return png;
}

// The codec would reserve the claimed length before finding the data short.
TEST(Png, AChunkLongerThanTheDataFailsBeforeTheCodecReadsIt) {
  for (const std::uint32_t length : {4u, 1392508965u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    const std::vector<std::uint8_t> png = PngWithTextChunk(length);
    RgbaImage image;
    std::string error;
    EXPECT_FALSE(DecodePng(png.data(), png.size(), image, error)) << length;
    EXPECT_EQ(error, "a chunk reaches past the end of the data") << length;
  }
  // A chunk that fits goes on to the codec, which finds no image data.
  const std::vector<std::uint8_t> fitting = PngWithTextChunk(3);
  RgbaImage image;
  std::string error;
  EXPECT_FALSE(DecodePng(fitting.data(), fitting.size(), image, error));
  EXPECT_NE(error, "a chunk reaches past the end of the data");
}

}  // namespace
