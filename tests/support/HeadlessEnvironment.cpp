// For test binaries whose code reaches the system (fonts, code pages, file status) without
// windows: a headless platform is the current one for the whole run.
#include <gtest/gtest.h>

#include <memory>

#include "platform/headless/HeadlessPlatform.h"

namespace {

class HeadlessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    Platform_ = std::make_unique<HeadlessPlatform>();
    Scope_ = std::make_unique<CurrentPlatformScope>(*Platform_);
  }
  void TearDown() override {
    Scope_.reset();
    Platform_.reset();
  }

 private:
  std::unique_ptr<HeadlessPlatform> Platform_;
  std::unique_ptr<CurrentPlatformScope> Scope_;
};

[[maybe_unused]] ::testing::Environment* const Registered =
    ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

}  // namespace
