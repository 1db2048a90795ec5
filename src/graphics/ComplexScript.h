#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Whether a character needs more than one glyph per character drawn left to right: letters
// of right-to-left scripts, scripts whose letters join or stack (Indic, Thai, Tibetan and
// their neighbours), the joiners and direction marks, and the parts of emoji sequences.
bool NeedsShaping(char32_t c);

// Whether any character of the text does; text without one keeps the character layout.
bool NeedsShaping(std::u32string_view text);

// Characters [Begin, End) of one embedding level.
struct LevelRun {
  std::size_t Begin = 0;
  std::size_t End = 0;
  std::uint8_t Level = 0;
  friend bool operator==(const LevelRun&, const LevelRun&) = default;
};

// The maximal runs of one level, in logical order.
std::vector<LevelRun> LevelRuns(std::span<const std::uint8_t> levels);

// A line's runs in the order they show, left to right: from the highest level down to the
// lowest odd one, every stretch at that level or above is reversed.
std::vector<LevelRun> VisualRuns(std::span<const std::uint8_t> levels);
