#include "graphics/Resample.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Weights are fixed-point with this many fraction bits; the weights of one target pixel sum to
// exactly one, and two passes of them still fit 32 bits with 8-bit channels.
constexpr int WeightBits = 12;
constexpr std::uint32_t One = 1u << WeightBits;

// For each of the target's pixels along one axis, the first source pixel it covers and how much
// of it and of the ones after it. Positions are counted in units of 1 / (source * target), so
// overlaps are exact.
struct AxisTaps {
  std::vector<int> First;
  std::vector<int> Start;  // into Weights; Start[t + 1] - Start[t] taps for target t
  std::vector<std::uint32_t> Weights;
};

AxisTaps AreaTaps(int source, int target) {
  AxisTaps taps;
  taps.Start.push_back(0);
  for (int t = 0; t < target; ++t) {
    const std::int64_t from = std::int64_t{t} * source;
    const std::int64_t to = from + source;
    const std::int64_t first = from / target;
    taps.First.push_back(static_cast<int>(first));
    // Each weight is the rounded running total less the one before, so none is negative and
    // they sum to exactly One.
    std::int64_t covered = 0;
    std::uint32_t given = 0;
    for (std::int64_t s = first; s * target < to && s < source; ++s) {
      covered += std::min(to, (s + 1) * target) - std::max(from, s * target);
      const auto total = static_cast<std::uint32_t>((covered * One + source / 2) / source);
      taps.Weights.push_back(total - given);
      given = total;
    }
    taps.Start.push_back(static_cast<int>(taps.Weights.size()));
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

}  // namespace

Surface ResampleAreaAverage(const Surface& source, int width, int height) {
  if (width <= 0 || height <= 0) return Surface();
  if (source.Empty()) return Surface(width, height, 0);
  if (width % source.Width() == 0 && height % source.Height() == 0)
    return Repeat(source, width, height);
  const AxisTaps columns = AreaTaps(source.Width(), width);
  const AxisTaps rows = AreaTaps(source.Height(), height);
  // Across first, three channels per pixel with the weights' fraction, then down.
  std::vector<std::uint32_t> across(static_cast<std::size_t>(width) * source.Height() * 3);
  for (int y = 0; y < source.Height(); ++y) {
    const std::uint32_t* from = source.Row(y);
    std::uint32_t* to = across.data() + static_cast<std::size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      std::uint32_t r = 0, g = 0, b = 0;
      const std::uint32_t* p = from + columns.First[x];
      for (int i = columns.Start[x]; i < columns.Start[x + 1]; ++i, ++p) {
        const std::uint32_t w = columns.Weights[i];
        r += w * PixelRed(*p);
        g += w * PixelGreen(*p);
        b += w * PixelBlue(*p);
      }
      to[3 * x] = r, to[3 * x + 1] = g, to[3 * x + 2] = b;
    }
  }
  constexpr std::uint32_t Half = 1u << (2 * WeightBits - 1);
  Surface result = Surface::ForOverwrite(width, height);
  std::vector<std::uint32_t> sum(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    std::fill(sum.begin(), sum.end(), Half);
    for (int i = rows.Start[y]; i < rows.Start[y + 1]; ++i) {
      const std::uint32_t w = rows.Weights[i];
      const std::uint32_t* line =
          across.data() + static_cast<std::size_t>(rows.First[y] + i - rows.Start[y]) * width * 3;
      for (std::size_t k = 0; k < sum.size(); ++k) sum[k] += w * line[k];
    }
    std::uint32_t* row = result.Row(y);
    for (int x = 0; x < width; ++x) {
      row[x] = PixelFromRgb(static_cast<std::uint8_t>(sum[3 * x] >> (2 * WeightBits)),
                            static_cast<std::uint8_t>(sum[3 * x + 1] >> (2 * WeightBits)),
                            static_cast<std::uint8_t>(sum[3 * x + 2] >> (2 * WeightBits)));
    }
  }
  return result;
}
