#include "profile/KeyChoice.h"

#include <gtest/gtest.h>

#include <set>

TEST(KeyChoice, TheSystemsOwnKeyWinsWheneverTheSectionHasIt) {
  struct Row {
    std::set<std::string> keys;
    const char* suffix;
    const char* expected;
  };
  const Row rows[] = {
      {{"ExePath", "ExePath.Linux"}, ".Linux", "ExePath.Linux"},
      {{"ExePath.Linux"}, ".Linux", "ExePath.Linux"},
      {{"ExePath", "ExePath.Windows"}, ".Linux", "ExePath"},
      {{"ExePath", "ExePath.Windows"}, ".Windows", "ExePath.Windows"},
      {{"ExePath"}, ".Windows", "ExePath"},
      {{}, ".Linux", "ExePath"},
  };
  for (const Row& row : rows) {
    const std::string chosen = ChooseSystemKey(
        "ExePath", row.suffix, [&](const std::string& key) { return row.keys.count(key) != 0; });
    EXPECT_EQ(chosen, row.expected) << row.suffix;
  }
}
