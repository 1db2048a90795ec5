/*
 * Draws a raised edge, a sunken edge and text onto an off-screen surface, presents it to a real X
 * window, and grabs the screen under the client area, expecting exactly the surface's pixels. It
 * needs a display, and it first waits until the window has been painted at the requested place.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/Canvas.h"
#include "platform/x11/X11Platform.h"

namespace {

// Waits until the window is painted where it was asked to be.
bool WaitShown(X11Platform& platform, WindowId window, const TRect& outer) {
  bool painted = false;
  // Allows up to 200 rounds of 25 ms. Each round drains every queued event, until a paint has been
  // seen and the bounds equal outer; once a paint is seen it stays counted.
  for (int round = 0; round < 200 && !(painted && platform.Bounds(window) == outer); ++round) {
    Event event;
    while (platform.PeekEvent(event)) painted = painted || event.Type == EventType::Paint;
    // The loop sleeps only while the goal is unmet, so a met goal ends it without a last wait.
    if (!(painted && platform.Bounds(window) == outer)) platform.WaitEventFor(25);
  }
  return painted && platform.Bounds(window) == outer;
}

}  // namespace

TEST(X11Canvas, EdgesAndTextDrawnOnASurfaceShowOnTheScreen) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  X11Platform platform;
  CurrentPlatformScope current(platform);
  const WindowId window = platform.NewWindow(WindowKind::Normal);
  // Along the top of the screen, where the centred windows of other tests never reach.
  const TRect outer{300, 0, 600, 120};
  platform.SetBounds(window, outer);
  platform.Show(window, ShowCommand::Show);
  ASSERT_TRUE(WaitShown(platform, window, outer));
  // The surface matches the client area, which can be smaller than outer.
  const TPoint size = ClientSize(platform, window);
  Surface surface(size.X, size.Y);
  TCanvas canvas(surface);
  canvas.Brush().Color = clBtnFace;
  canvas.FillRect({0, 0, size.X, size.Y});
  TRect raised{10, 10, 60, 30};
  canvas.DrawEdge(raised, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
  TRect sunken{70, 10, 120, 30};
  canvas.DrawEdge(sunken, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  canvas.Font().SetColor(clBlack);
  canvas.Brush().Style = bsClear;
  TRect text{10, 40, 200, 60};
  canvas.DrawTextEx("Fish&Chips", text, 0);
  // The whole surface is presented as one dirty rectangle.
  const TRect all[] = {{0, 0, size.X, size.Y}};
  platform.Present(window, surface.View(), all);

  const TPoint origin = ClientToScreen(platform, window, {0, 0});
  // The grab covers exactly the client area on screen, so any frame around the window stays out of
  // the comparison.
  const auto screen = platform.GrabScreen(Bounds(origin.X, origin.Y, size.X, size.Y));
  ASSERT_EQ(screen.size(), surface.Pixels().size());
  EXPECT_EQ(screen, std::vector<std::uint32_t>(surface.Pixels().begin(), surface.Pixels().end()));
  // The raised edge is white at its top-left and gray at its bottom-right, and the sunken edge the
  // reverse. Right and bottom are exclusive, so 59,29 and 119,29 are the last pixels of each edge.
  EXPECT_EQ(surface.Pixel(10, 10), 0xFFFFFFu);
  EXPECT_EQ(surface.Pixel(59, 29), 0x808080u);
  EXPECT_EQ(surface.Pixel(70, 10), 0x808080u);
  EXPECT_EQ(surface.Pixel(119, 29), 0xFFFFFFu);
}
