/*
 * Runs the shared PlatformContract typed suite on the X11 platform through a driver that skips
 * without DISPLAY, idles on the event wait, warps the cursor and reads single screen pixels.
 */
#include <cstdlib>

#include "platform/PlatformContract.h"
#include "platform/x11/X11Platform.h"

namespace {

struct X11Driver {
  static bool Available() { return std::getenv("DISPLAY") != nullptr; }
  Platform& Get() { return platform; }
  // Waits for the display to answer: the next event, or a short while.
  void Idle() { platform.WaitEventFor(25); }
  void PutCursor(TPoint screen) { platform.WarpCursor(screen); }
  std::uint32_t ShownPixel(WindowId window, TPoint client) {
    const TPoint at = ClientToScreen(platform, window, client);
    // A one-pixel rectangle at the client point, mapped to screen coordinates.
    const auto pixels = platform.GrabScreen({at.X, at.Y, at.X + 1, at.Y + 1});
    return pixels.empty() ? 0xDEADBEEF : pixels.front();
  }
  X11Platform platform;
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(X11, PlatformContract, X11Driver);
