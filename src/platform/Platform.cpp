/*
 * Holds the current platform in a slot of the process context, and derives client-area geometry
 * from a backend's outer bounds and frame. Current asserts that one was set, so code that may run
 * without a platform asks HasCurrent first.
 */
#include "platform/Platform.h"

#include <cassert>

#include "base/ProcessContext.h"

namespace {
struct PlatformState {
  Platform* Current = nullptr;
};

Platform*& CurrentPlatform() {
  return ProcessContext::Current().Get<PlatformState>().Current;
}
}  // namespace

Platform& Platform::Current() {
  Platform* current = CurrentPlatform();
  assert(current && "no platform set");
  return *current;
}

bool Platform::HasCurrent() {
  return CurrentPlatform() != nullptr;
}

void Platform::SetCurrent(Platform* platform) {
  CurrentPlatform() = platform;
}

TRect Platform::ScreenBounds() const {
  const std::vector<TRect> monitors = Monitors();
  return monitors.empty() ? TRect{} : monitors.front();
}

TPoint ClientToScreen(const Platform& platform, WindowId window, TPoint client) {
  const TRect outer = platform.Bounds(window);
  const FrameExtents frame = platform.Frame(window);
  // Outer left 100 with a left frame of 8 puts client x 5 at screen x 113.
  return {outer.Left + frame.Left + client.X, outer.Top + frame.Top + client.Y};
}

TPoint ScreenToClient(const Platform& platform, WindowId window, TPoint screen) {
  const TPoint origin = ClientToScreen(platform, window, {0, 0});
  return {screen.X - origin.X, screen.Y - origin.Y};
}

TPoint ClientSize(const Platform& platform, WindowId window) {
  const TRect outer = platform.Bounds(window);
  const FrameExtents frame = platform.Frame(window);
  // Clamped at 0, so a window whose frame is wider than its bounds never reports a negative size.
  return {std::max(0, outer.Width() - frame.Left - frame.Right),
          std::max(0, outer.Height() - frame.Top - frame.Bottom)};
}
