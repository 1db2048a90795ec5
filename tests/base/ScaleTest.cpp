// The scale factor of high-density screens and its edge rounding.
#include <gtest/gtest.h>

#include <climits>

#include "base/Scale.h"

namespace {

TEST(ScaleTest, FactorFollowsTheScreenFrom144On) {
  struct Row {
    int PixelsPerInch;
    TScale Expected;
  };
  const Row rows[] = {{72, {1, 1}},  {96, {1, 1}},  {120, {1, 1}}, {143, {1, 1}},
                      {144, {3, 2}}, {168, {7, 4}}, {192, {2, 1}}, {288, {3, 1}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.PixelsPerInch);
    const TScale scale = ScaleFor(row.PixelsPerInch);
    EXPECT_EQ(scale, row.Expected);
    EXPECT_EQ(LayoutPixelsPerInch(row.PixelsPerInch, scale),
              row.PixelsPerInch < 144 ? row.PixelsPerInch : 96);
  }
  EXPECT_EQ(ScaleFor(192, TScale{1, 1}), (TScale{1, 1}));
  EXPECT_EQ(LayoutPixelsPerInch(192, TScale{1, 1}), 192);
  EXPECT_EQ(ScaleFor(96, TScale{2, 1}), (TScale{2, 1}));
}

// Halves go away from zero, on both sides of zero; what Apply gives, Invert takes back.
TEST(ScaleTest, EdgesRoundHalvesAwayFromZeroAndInvertExactly) {
  const TScale half{3, 2};
  EXPECT_EQ(half.Apply(1), 2);
  EXPECT_EQ(half.Apply(-1), -2);
  EXPECT_EQ(half.Apply(3), 5);
  EXPECT_EQ(half.Apply(0), 0);
  for (const TScale scale :
       {TScale{3, 2}, TScale{7, 4}, TScale{2, 1}, TScale{150, 96}, TScale{8, 1}, TScale{100, 99}}) {
    for (int v = -300; v <= 300; ++v) ASSERT_EQ(scale.Invert(scale.Apply(v)), v) << v;
  }
  EXPECT_EQ((TScale{8, 1}).Apply(INT_MAX), INT_MAX);
  EXPECT_EQ((TScale{8, 1}).Apply(INT_MIN), INT_MIN);
}

// Rectangles that share an edge share it scaled.
TEST(ScaleTest, TouchingRectanglesStillTouch) {
  const TScale scale{7, 4};
  for (int x = 0; x < 50; ++x) {
    const TRect left = scale.Apply(TRect{x, 0, x + 13, 10});
    const TRect right = scale.Apply(TRect{x + 13, 0, x + 40, 10});
    ASSERT_EQ(left.Right, right.Left);
  }
}

}  // namespace
