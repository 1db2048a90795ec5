#include "graphics/Resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

struct Tap {
  int Source = 0;
  float Weight = 0;
};

// For each of the target's count pixels along one axis, the source pixels it covers and how
// much of each. Positions are counted in units of 1 / (source * target), so overlaps are exact.
std::vector<std::vector<Tap>> AreaTaps(int source, int target) {
  std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(target));
  for (int t = 0; t < target; ++t) {
    const std::int64_t from = std::int64_t{t} * source;
    const std::int64_t to = from + source;
    for (std::int64_t s = from / target; s * target < to && s < source; ++s) {
      const std::int64_t overlap = std::min(to, (s + 1) * target) - std::max(from, s * target);
      if (overlap > 0)
        taps[static_cast<std::size_t>(t)].push_back(
            {static_cast<int>(s), static_cast<float>(overlap) / static_cast<float>(source)});
    }
  }
  return taps;
}

// Each source row is widened once, then copied to the rows below it.
Surface Repeat(const Surface& source, int width, int height) {
  const int fx = width / source.Width();
  const int fy = height / source.Height();
  Surface result = Surface::ForOverwrite(width, height);
  for (int sy = 0; sy < source.Height(); ++sy) {
    const std::uint32_t* from = source.Row(sy);
    std::uint32_t* row = result.Row(sy * fy);
    for (int sx = 0; sx < source.Width(); ++sx) std::fill_n(row + sx * fx, fx, from[sx]);
    for (int i = 1; i < fy; ++i) std::copy_n(row, width, result.Row(sy * fy + i));
  }
  return result;
}

std::uint8_t Channel(float value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

Surface ResampleAreaAverage(const Surface& source, int width, int height) {
  if (width <= 0 || height <= 0) return Surface();
  if (source.Empty()) return Surface(width, height, 0);
  if (width % source.Width() == 0 && height % source.Height() == 0)
    return Repeat(source, width, height);
  const auto columns = AreaTaps(source.Width(), width);
  const auto rows = AreaTaps(source.Height(), height);
  // Across first, into three channels per pixel, then down.
  std::vector<std::array<float, 3>> across(static_cast<std::size_t>(width) * source.Height());
  for (int y = 0; y < source.Height(); ++y) {
    const std::uint32_t* from = source.Row(y);
    for (int x = 0; x < width; ++x) {
      std::array<float, 3> sum{};
      for (const Tap& tap : columns[static_cast<std::size_t>(x)]) {
        const std::uint32_t p = from[tap.Source];
        sum[0] += tap.Weight * PixelRed(p);
        sum[1] += tap.Weight * PixelGreen(p);
        sum[2] += tap.Weight * PixelBlue(p);
      }
      across[static_cast<std::size_t>(y) * width + x] = sum;
    }
  }
  Surface result = Surface::ForOverwrite(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = result.Row(y);
    for (int x = 0; x < width; ++x) {
      std::array<float, 3> sum{};
      for (const Tap& tap : rows[static_cast<std::size_t>(y)]) {
        const std::array<float, 3>& c = across[static_cast<std::size_t>(tap.Source) * width + x];
        for (int i = 0; i < 3; ++i) sum[i] += tap.Weight * c[i];
      }
      row[x] = PixelFromRgb(Channel(sum[0]), Channel(sum[1]), Channel(sum[2]));
    }
  }
  return result;
}
