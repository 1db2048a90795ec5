#include "graphics/ComplexScript.h"

#include <algorithm>
#include <array>

namespace {

struct Range {
  char32_t First;
  char32_t Last;
};

// Sorted, disjoint.
constexpr std::array<Range, 16> ShapedRanges{{
    {0x0590, 0x08FF},    // Hebrew, Arabic, Syriac, Thaana, NKo and their supplements
    {0x0900, 0x0DFF},    // the Indic scripts, Devanagari to Sinhala
    {0x0E00, 0x0FFF},    // Thai, Lao, Tibetan
    {0x1000, 0x109F},    // Myanmar
    {0x1780, 0x18AF},    // Khmer, Mongolian
    {0x200C, 0x200F},    // joiners, direction marks
    {0x202A, 0x202E},    // embeddings and overrides
    {0x2066, 0x2069},    // isolates
    {0xA8E0, 0xA8FF},    // Devanagari extended
    {0xFB1D, 0xFDFF},    // Hebrew and Arabic presentation forms
    {0xFE00, 0xFE0F},    // variation selectors
    {0xFE70, 0xFEFC},    // Arabic presentation forms
    {0x10800, 0x10FFF},  // right-to-left scripts of the supplementary plane
    {0x1E800, 0x1EFFF},  // more of them, and Arabic mathematical letters
    {0x1F1E6, 0x1F1FF},  // regional indicators: flags
    {0x1F3FB, 0x1F3FF},  // skin tone modifiers
}};

}  // namespace

bool NeedsShaping(char32_t c) {
  if (c < ShapedRanges.front().First) return false;
  const auto after = std::upper_bound(ShapedRanges.begin(), ShapedRanges.end(), c,
                                      [](char32_t v, const Range& r) { return v < r.First; });
  return after != ShapedRanges.begin() && c <= std::prev(after)->Last;
}

bool NeedsShaping(std::u32string_view text) {
  return std::any_of(text.begin(), text.end(), [](char32_t c) { return NeedsShaping(c); });
}

std::vector<LevelRun> LevelRuns(std::span<const std::uint8_t> levels) {
  std::vector<LevelRun> runs;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (runs.empty() || runs.back().Level != levels[i]) runs.push_back({i, i, levels[i]});
    runs.back().End = i + 1;
  }
  return runs;
}

std::vector<LevelRun> VisualRuns(std::span<const std::uint8_t> levels) {
  std::vector<LevelRun> runs = LevelRuns(levels);
  if (runs.empty()) return runs;
  std::uint8_t highest = 0;
  std::uint8_t lowestOdd = 0xFF;
  for (const LevelRun& run : runs) {
    highest = std::max(highest, run.Level);
    if (run.Level % 2 == 1) lowestOdd = std::min(lowestOdd, run.Level);
  }
  for (int level = highest; level >= lowestOdd; --level) {
    auto first = runs.begin();
    while (first != runs.end()) {
      first = std::find_if(first, runs.end(), [&](const LevelRun& r) { return r.Level >= level; });
      const auto last =
          std::find_if(first, runs.end(), [&](const LevelRun& r) { return r.Level < level; });
      std::reverse(first, last);
      first = last;
    }
  }
  return runs;
}
