#include "imaging/YCbCrPlanes.h"

#include <algorithm>
#include <cstring>

#include "imaging/JpegHeader.h"

namespace {

constexpr int MaxSampling = 4;

const std::uint8_t* PlaneRow(const TYCbCrPlane& plane, int row) {
  return plane.Samples + static_cast<std::ptrdiff_t>(row) * plane.Stride;
}

int ClampedIndex(int index, int count) {
  return std::clamp(index, 0, count - 1);
}

// Triangle upsampling is for halved planes only. It needs a neighbour on each side: a plane
// two samples wide or less is widened by repeating each sample, as the reference decoder does,
// and so is every other step.
bool SmoothsAcross(const TYCbCrPlane& plane) {
  return plane.AcrossStep == 2 && plane.DownStep <= 2 && plane.Width > 2;
}

bool SmoothsDown(const TYCbCrPlane& plane) {
  return plane.DownStep == 2 && (plane.AcrossStep == 1 || SmoothsAcross(plane));
}

// Each picture row between two stored rows weighs the nearer three times the farther (which
// is the nearer itself past the plane's edge); kept at four times its value so the rounding
// comes once, after the horizontal step.
void WeighRows(const TYCbCrPlane& plane, int y, std::vector<int>& sums) {
  const int nearer = y / 2;
  const int farther = ClampedIndex(y % 2 == 0 ? nearer - 1 : nearer + 1, plane.Height);
  const std::uint8_t* a = PlaneRow(plane, nearer);
  const std::uint8_t* b = PlaneRow(plane, farther);
  for (int i = 0; i < plane.Width; ++i) sums[i] = 3 * a[i] + b[i];
}

// Across: each picture sample weighs its nearer stored sample three times the farther one.
// The two samples of a pair round with different biases, so that the picture drifts neither
// lighter nor darker.
void WeighAcross(const std::vector<int>& values, int count, int width, int evenBias, int oddBias,
                 int shift, std::uint8_t* out) {
  for (int i = 0; i < count; ++i) {
    const int nearer = 3 * values[i];
    const int left = values[i > 0 ? i - 1 : 0];
    const int right = values[i + 1 < count ? i + 1 : i];
    out[2 * i] = static_cast<std::uint8_t>((nearer + left + evenBias) >> shift);
    if (2 * i + 1 < width)
      out[2 * i + 1] = static_cast<std::uint8_t>((nearer + right + oddBias) >> shift);
  }
}

void RepeatSamples(const TYCbCrPlane& plane, int y, int width, std::uint8_t* out) {
  const std::uint8_t* row = PlaneRow(plane, y / plane.DownStep);
  for (int x = 0; x < width; ++x) out[x] = row[x / plane.AcrossStep];
}

constexpr int ScaleBits = 16;
constexpr std::int32_t Half = std::int32_t{1} << (ScaleBits - 1);

constexpr std::int32_t Fixed(double value) {
  return static_cast<std::int32_t>(value * (1 << ScaleBits) + 0.5);
}

// Each colour difference's share of red, green (still scaled, rounded once for both) and blue.
struct TColourTables {
  std::array<int, 256> Red;
  std::array<std::int32_t, 256> GreenFromBlue;
  std::array<std::int32_t, 256> GreenFromRed;
  std::array<int, 256> Blue;
};

const TColourTables& ColourTables() {
  static const TColourTables tables = [] {
    TColourTables built{};
    for (int level = 0; level < 256; ++level) {
      const int difference = level - 128;
      built.Red[level] = (Fixed(1.40200) * difference + Half) >> ScaleBits;
      built.GreenFromBlue[level] = -Fixed(0.34414) * difference + Half;
      built.GreenFromRed[level] = -Fixed(0.71414) * difference;
      built.Blue[level] = (Fixed(1.77200) * difference + Half) >> ScaleBits;
    }
    return built;
  }();
  return tables;
}

std::uint8_t ClampedLevel(int value) {
  return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// Row y of the picture from the plane; scratch holds the weighed samples between the steps.
void UpsampleRowWith(const TYCbCrPlane& plane, int y, int width, std::uint8_t* out,
                     std::vector<int>& scratch) {
  if (plane.AcrossStep == 1 && plane.DownStep == 1) {
    std::memcpy(out, PlaneRow(plane, y), static_cast<std::size_t>(width));
    return;
  }
  const bool across = SmoothsAcross(plane);
  const bool down = SmoothsDown(plane);
  if (!across && !down) {
    RepeatSamples(plane, y, width, out);
    return;
  }
  std::vector<int>& values = scratch;
  values.resize(static_cast<std::size_t>(plane.Width));
  if (down) {
    WeighRows(plane, y, values);
  } else {
    const std::uint8_t* row = PlaneRow(plane, y);
    std::copy(row, row + plane.Width, values.begin());
  }
  if (!across) {
    // Down only: the row above rounds down, the row below up.
    const int bias = y % 2 == 0 ? 1 : 2;
    for (int x = 0; x < width; ++x) out[x] = static_cast<std::uint8_t>((values[x] + bias) >> 2);
  } else if (down) {
    WeighAcross(values, plane.Width, width, 8, 7, 4, out);
  } else {
    WeighAcross(values, plane.Width, width, 1, 2, 2, out);
  }
}

}  // namespace

bool ReadSamplingSteps(const TJpegHeader& header, std::array<TYCbCrPlane, 3>& planes) {
  int mostAcross = 0;
  int mostDown = 0;
  for (std::size_t c = 0; c < planes.size(); ++c) {
    const int across = header.AcrossSampling[c];
    const int down = header.DownSampling[c];
    if (across < 1 || across > MaxSampling || down < 1 || down > MaxSampling) return false;
    mostAcross = std::max(mostAcross, across);
    mostDown = std::max(mostDown, down);
  }
  for (std::size_t c = 0; c < planes.size(); ++c) {
    const int across = header.AcrossSampling[c];
    const int down = header.DownSampling[c];
    if (mostAcross % across != 0 || mostDown % down != 0) return false;
    planes[c].AcrossStep = mostAcross / across;
    planes[c].DownStep = mostDown / down;
  }
  return true;
}

bool IsSubsampled(const std::array<TYCbCrPlane, 3>& planes) {
  return std::any_of(planes.begin(), planes.end(), [](const TYCbCrPlane& plane) {
    return plane.AcrossStep != 1 || plane.DownStep != 1;
  });
}

bool FitsPicture(const TYCbCrPlane& plane, int width, int height) {
  if (plane.Samples == nullptr || width < 1 || height < 1) return false;
  if (plane.AcrossStep < 1 || plane.AcrossStep > MaxSampling) return false;
  if (plane.DownStep < 1 || plane.DownStep > MaxSampling) return false;
  return plane.Width == (width + plane.AcrossStep - 1) / plane.AcrossStep &&
         plane.Height == (height + plane.DownStep - 1) / plane.DownStep &&
         plane.Stride >= plane.Width;
}

void UpsampleRow(const TYCbCrPlane& plane, int y, int width, std::uint8_t* out) {
  std::vector<int> scratch;
  UpsampleRowWith(plane, y, width, out, scratch);
}

void YCbCrToRgb(std::uint8_t luma, std::uint8_t blueDifference, std::uint8_t redDifference,
                std::uint8_t* rgb) {
  const TColourTables& tables = ColourTables();
  rgb[0] = ClampedLevel(luma + tables.Red[redDifference]);
  rgb[1] = ClampedLevel(
      luma +
      ((tables.GreenFromBlue[blueDifference] + tables.GreenFromRed[redDifference]) >> ScaleBits));
  rgb[2] = ClampedLevel(luma + tables.Blue[blueDifference]);
}

bool YCbCrPlanesToRgba(const std::array<TYCbCrPlane, 3>& planes, int width, int height,
                       std::vector<std::uint8_t>& rgba) {
  for (const TYCbCrPlane& plane : planes) {
    if (!FitsPicture(plane, width, height)) return false;
  }
  const std::size_t rowSize = static_cast<std::size_t>(width);
  std::vector<std::uint8_t> pixels(rowSize * static_cast<std::size_t>(height) * 4);
  std::array<std::vector<std::uint8_t>, 3> rows;
  for (std::vector<std::uint8_t>& row : rows) row.resize(rowSize);
  std::vector<int> scratch;
  for (int y = 0; y < height; ++y) {
    for (std::size_t c = 0; c < planes.size(); ++c)
      UpsampleRowWith(planes[c], y, width, rows[c].data(), scratch);
    std::uint8_t* out = &pixels[static_cast<std::size_t>(y) * rowSize * 4];
    for (std::size_t x = 0; x < rowSize; ++x, out += 4) {
      YCbCrToRgb(rows[0][x], rows[1][x], rows[2][x], out);
      out[3] = 255;
    }
  }
  rgba = std::move(pixels);
  return true;
}
