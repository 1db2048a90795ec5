#include "platform/InstanceName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every folder gets a name of one shape that shows nothing of its path; one folder always
// the same name, and folders that differ in a single byte (case included) different ones.
TEST(InstanceName, IsAShortHashOfTheWholePath) {
  const char* folders[] = {"/media/stick/", "/media/stick",       "/media/Stick/", "",
                           "C:\\MENU\\",    "/home/user/My Menu/"};
  for (const char* folder : folders) {
    const std::string name = InstanceName(folder);
    EXPECT_EQ(name, InstanceName(folder));
    ASSERT_EQ(name.size(), 24u) << name;
    EXPECT_EQ(name.substr(0, 8), "autorun-");
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 8), std::string::npos) << name;
    EXPECT_NE(InstanceHash(folder), 0u);
    for (const char* other : folders) {
      if (std::string(other) == folder) continue;
      EXPECT_NE(name, InstanceName(other)) << folder << " " << other;
    }
  }
}

}  // namespace
