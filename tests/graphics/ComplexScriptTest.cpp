#include "graphics/ComplexScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ComplexScript, WhichCharactersNeedShaping) {
  struct Row {
    char32_t c;
    bool needs;
  };
  const Row rows[] = {
      {U'A', false},          {U'\u00E9', false},     {U'\u0416', false},    {U'\u4E2D', false},
      {U'\u058F', false},     {U'\u05D0', true},      {U'\u0627', true},     {U'\u064E', true},
      {U'\u08FF', true},      {U'\u0915', true},      {U'\u094D', true},     {U'\u0E17', true},
      {U'\u0E48', true},      {U'\u200B', false},     {U'\u200D', true},     {U'\u200F', true},
      {U'\u2067', true},      {U'\uFB1D', true},      {U'\uFEFC', true},     {U'\uFEFF', false},
      {U'\uFE0F', true},      {U'\U0001F44D', false}, {U'\U0001F3FD', true}, {U'\U0001F1E9', true},
      {U'\U0001F600', false}, {U'\U0010FFFF', false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(NeedsShaping(row.c), row.needs) << std::hex << static_cast<unsigned>(row.c);
  }
  EXPECT_FALSE(NeedsShaping(U"Install the program"));
  EXPECT_TRUE(NeedsShaping(U"Setup \u05D0"));
  EXPECT_FALSE(NeedsShaping(U""));
}

TEST(ComplexScript, RunsShowFromTheHighestLevelDown) {
  struct Row {
    std::vector<std::uint8_t> levels;
    std::vector<std::size_t> visualStarts;  // each run by its first character
  };
  const Row rows[] = {
      {{}, {}},
      {{0, 0, 0}, {0}},
      {{1, 1, 1}, {0}},
      // Hebrew, then Latin inside it: the Latin run stays left to right, at the left.
      {{1, 1, 1, 2, 2}, {3, 0}},
      // Latin, Hebrew, Latin: the Hebrew run stays in the middle.
      {{0, 0, 1, 1, 0}, {0, 2, 4}},
      // Hebrew with a number and a Latin word: both show left of what precedes them.
      {{1, 1, 2, 2, 1, 2, 2}, {5, 4, 2, 0}},
      // Levels 1, 2, 3: the deepest run is reversed three times over.
      {{1, 2, 3, 2, 1}, {4, 1, 2, 3, 0}},
  };
  for (const Row& row : rows) {
    std::vector<std::size_t> starts;
    for (const LevelRun& run : VisualRuns(row.levels)) starts.push_back(run.Begin);
    EXPECT_EQ(starts, row.visualStarts) << ::testing::PrintToString(row.levels);
  }
}

TEST(ComplexScript, LevelRunsAreMaximal) {
  const std::vector<std::uint8_t> levels{0, 0, 1, 1, 2, 0};
  const std::vector<LevelRun> expected{{0, 2, 0}, {2, 4, 1}, {4, 5, 2}, {5, 6, 0}};
  EXPECT_EQ(LevelRuns(levels), expected);
}
