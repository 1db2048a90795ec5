/*
 * Runs the shared PlatformContract typed tests against HeadlessPlatform. The driver sets window
 * frames, reads shown pixels back and idles on a virtual clock.
 */
#include "platform/PlatformContract.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

struct HeadlessDriver {
  static bool Available() { return true; }
  HeadlessDriver() { platform.SetDefaultFrame({4, 24, 4, 4}, {3, 22, 3, 3}); }
  Platform& Get() { return platform; }
  // Idling advances the clock 10 units instead of waiting.
  void Idle() { platform.AdvanceClock(10); }
  void PutCursor(TPoint screen) { platform.SetCursorPos(screen); }
  std::uint32_t ShownPixel(WindowId window, TPoint client) {
    return platform.Pixel(window, client.X, client.Y);
  }
  HeadlessPlatform platform;
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Headless, PlatformContract, HeadlessDriver);
