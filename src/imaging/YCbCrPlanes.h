#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct TJpegHeader;

// A colour JPEG's samples as stored - luma and two chroma planes, the chroma often at half
// resolution - turned into RGB pixels. Every system's decoder that hands over its planes comes
// here, so colour is brought to full resolution and converted alike everywhere. The arithmetic
// is libjpeg-turbo's default one (triangle upsampling with its alternating rounding, 16-bit
// fixed-point conversion): planes read by that library give exactly the pixels it gives.

// One component's samples, rows Stride bytes apart.
struct TYCbCrPlane {
  const std::uint8_t* Samples = nullptr;
  int Width = 0;
  int Height = 0;
  std::ptrdiff_t Stride = 0;
  // How many pixels of the picture one sample stands for, across and down (1 to 4).
  int AcrossStep = 1;
  int DownStep = 1;
};

// The steps of the first three components from the frame header's sampling factors; false when
// the header has none, or a component's factor does not divide the largest.
bool ReadSamplingSteps(const TJpegHeader& header, std::array<TYCbCrPlane, 3>& planes);

// Whether any of the first three components is stored at less than full resolution.
bool IsSubsampled(const std::array<TYCbCrPlane, 3>& planes);

// Whether the plane holds what a picture of that size stores with the plane's steps: the
// picture's size divided by the step, rounded up.
bool FitsPicture(const TYCbCrPlane& plane, int width, int height);

// Row y of the picture from a plane that fits it: width samples into out.
void UpsampleRow(const TYCbCrPlane& plane, int y, int width, std::uint8_t* out);

// One pixel's colour: red, green and blue into rgb[0..2].
void YCbCrToRgb(std::uint8_t luma, std::uint8_t blueDifference, std::uint8_t redDifference,
                std::uint8_t* rgb);

// The whole picture as 8-bit RGBA (alpha 255), rows without padding; false (rgba untouched)
// when a plane does not fit the picture.
bool YCbCrPlanesToRgba(const std::array<TYCbCrPlane, 3>& planes, int width, int height,
                       std::vector<std::uint8_t>& rgba);
