#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A small PNG or JPEG file written by the tests' own code and what reading it as a face gives:
// pixels (0x00RRGGBB, top row first) within Tolerance levels per channel, or Error.
struct PictureSample {
  std::string Name;
  std::vector<std::uint8_t> Bytes;
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;
  int Tolerance = 0;
  std::string Error;
};

// The colour transparent pixels are composed over in the samples' expectations.
inline constexpr std::uint32_t SampleBackdrop = 0x336699;

// Every PNG colour type and depth, palettes with transparency, interlaced files, files whose
// gamma or profile chunks must be ignored, a decompression bomb, truncated and oversized
// files.
std::vector<PictureSample> PngSamples();

// Baseline, progressive, grey, each EXIF orientation, CMYK, truncated and oversized files.
std::vector<PictureSample> JpegSamples();

// Writes 8-bit RGBA pixels (top row first) as a PNG file's bytes.
std::vector<std::uint8_t> EncodeRgbaPng(int width, int height,
                                        const std::vector<std::uint8_t>& rgba);
// Writes RGB pixels as a baseline JPEG file's bytes at the given quality.
std::vector<std::uint8_t> EncodeRgbJpeg(int width, int height, const std::vector<std::uint8_t>& rgb,
                                        int quality);

// How a colour JPEG the tests write stores its components: each one's sampling factors (luma
// first), and whether the file is progressive.
struct JpegLayout {
  std::array<int, 3> Across = {2, 1, 1};
  std::array<int, 3> Down = {2, 1, 1};
  bool Progressive = false;
};
std::vector<std::uint8_t> EncodeLaidOutJpeg(int width, int height,
                                            const std::vector<std::uint8_t>& rgb,
                                            const JpegLayout& layout, int quality);

// A component as libjpeg stores it before any upsampling or colour conversion, and how many
// picture pixels one sample stands for across and down.
struct RawJpegPlane {
  int Width = 0;
  int Height = 0;
  std::ptrdiff_t Stride = 0;
  int AcrossStep = 1;
  int DownStep = 1;
  std::vector<std::uint8_t> Samples;
};
std::vector<RawJpegPlane> ReadRawJpegPlanes(const std::vector<std::uint8_t>& jpeg);
