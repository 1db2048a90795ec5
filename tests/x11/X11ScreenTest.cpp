// The work area the window manager publishes, read against the primary monitor: a panel's
// room is left out, and values no desktop could mean are not trusted.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/x11/X11Screen.h"

namespace {

// Every row is checked against one 1280 x 1024 primary monitor at the origin.
TEST(X11Screen, TheWorkAreaIsTheCurrentDesktopsWithinThePrimaryMonitor) {
  const TRect primary = Bounds(0, 0, 1280, 1024);
  struct Row {
    const char* name;
    // Each desktop's area is four consecutive values in one flat list, in the order x, y, width,
    // height.
    std::vector<long> areas;
    long desktop;
    std::optional<TRect> expected;
  };
  // For example, desktop 1 with eight values takes the second group 0, 30, 1280, 994. An area 2560
  // wide is cut to the monitor's 1280. Desktop 3 with only one group falls back to that first
  // group.
  const Row rows[] = {
      {"a panel at the bottom", {0, 0, 1280, 984}, 0, Bounds(0, 0, 1280, 984)},
      {"a panel at the left", {48, 0, 1232, 1024}, 0, Bounds(48, 0, 1232, 1024)},
      {"the current desktop's", {0, 0, 1280, 984, 0, 30, 1280, 994}, 1, Bounds(0, 30, 1280, 994)},
      {"a desktop the list lacks takes the first", {0, 0, 1280, 984}, 3, Bounds(0, 0, 1280, 984)},
      {"a negative desktop takes the first", {0, 0, 1280, 984}, -1, Bounds(0, 0, 1280, 984)},
      {"spanning two monitors: the primary's part",
       {0, 0, 2560, 1000},
       0,
       Bounds(0, 0, 1280, 1000)},
      {"nothing published", {}, 0, std::nullopt},
      {"too few values", {0, 0, 1280}, 0, std::nullopt},
      {"an empty area", {0, 0, 0, 984}, 0, std::nullopt},
      {"a negative size", {0, 0, -5, 984}, 0, std::nullopt},
      {"off the primary monitor", {1280, 0, 1280, 1024}, 0, std::nullopt},
      {"coordinates no server has", {0, 0, 1L << 40, 984}, 0, std::nullopt},
  };
  for (const Row& row : rows) {
    // All rows share one expectation, so the trace names the row that failed.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(WorkAreaOf(row.areas, row.desktop, primary), row.expected);
  }
}

}  // namespace
