#pragma once

// What every platform must do alike, as a typed test suite. A driver gives the suite its
// platform and the few things only a test can do: let time pass, put the cursor somewhere,
// read back what the screen shows.
//
//   struct Driver {
//     static bool Available();
//     Platform& Get();
//     void Idle();  // lets time pass until something may have happened
//     void PutCursor(TPoint screen);
//     std::uint32_t ShownPixel(WindowId window, TPoint client);
//   };

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Platform.h"

template <class Driver>
class PlatformContract : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Driver::Available()) GTEST_SKIP() << "no display";
    driver = std::make_unique<Driver>();
  }

  Platform& P() { return driver->Get(); }

  // Takes events until done says so; false when it never does.
  bool PumpUntil(const std::function<bool()>& done) {
    for (int round = 0; round < 200; ++round) {
      Event event;
      while (P().PeekEvent(event)) Seen.push_back(event);
      if (done()) return true;
      driver->Idle();
    }
    return false;
  }

  bool Saw(EventType type, WindowId window = NoWindow) const {
    for (const Event& e : Seen) {
      if (e.Type == type && (window == NoWindow || e.Window == window)) return true;
    }
    return false;
  }

  WindowId ShownWindow(const TRect& outer) {
    const WindowId window = P().NewWindow(WindowKind::Normal);
    P().SetBounds(window, outer);
    P().Show(window, ShowCommand::Show);
    EXPECT_TRUE(PumpUntil([&] { return Saw(EventType::Paint, window); }));
    EXPECT_TRUE(PumpUntil([&] { return P().Bounds(window) == outer; }));
    return window;
  }

  std::unique_ptr<Driver> driver;
  std::vector<Event> Seen;
};

TYPED_TEST_SUITE_P(PlatformContract);

TYPED_TEST_P(PlatformContract, BoundsAreOuterAndTheClientIsTheBoundsLessTheFrame) {
  const TRect outer{120, 90, 120 + 300, 90 + 200};
  const WindowId window = this->ShownWindow(outer);
  Platform& p = this->P();
  EXPECT_EQ(p.Bounds(window), outer);
  const FrameExtents f = p.Frame(window);
  EXPECT_EQ(ClientSize(p, window), (TPoint{300 - f.Left - f.Right, 200 - f.Top - f.Bottom}));
  EXPECT_EQ(ClientToScreen(p, window, {0, 0}), (TPoint{120 + f.Left, 90 + f.Top}));
  p.DestroyWindow(window);
}

TYPED_TEST_P(PlatformContract, ShowHideAndInputStates) {
  Platform& p = this->P();
  const WindowId window = this->ShownWindow({50, 50, 250, 150});
  EXPECT_TRUE(p.IsVisible(window));
  EXPECT_TRUE(p.IsInputEnabled(window));
  p.EnableInput(window, false);
  EXPECT_FALSE(p.IsInputEnabled(window));
  p.Show(window, ShowCommand::Hide);
  EXPECT_TRUE(this->PumpUntil([&] { return !p.IsVisible(window); }));
  p.DestroyWindow(window);
}

TYPED_TEST_P(PlatformContract, PresentedPixelsReachTheScreen) {
  Platform& p = this->P();
  // Along the top of the screen, where the centred windows of other tests never reach.
  const WindowId window = this->ShownWindow({40, 0, 240, 100});
  const TPoint size = ClientSize(p, window);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.X) * size.Y, 0x0000FF);
  for (int y = 10; y < 20; ++y) {
    for (int x = 10; x < 30; ++x) pixels[static_cast<std::size_t>(y) * size.X + x] = 0xFF8000;
  }
  const TRect all[] = {{0, 0, size.X, size.Y}};
  p.Present(window, {pixels.data(), size.X, size.Y, size.X}, all);
  EXPECT_EQ(this->driver->ShownPixel(window, {10, 10}), 0xFF8000u);
  EXPECT_EQ(this->driver->ShownPixel(window, {29, 19}), 0xFF8000u);
  EXPECT_EQ(this->driver->ShownPixel(window, {30, 19}), 0x0000FFu);
  // Only the dirty rectangle changes.
  std::fill(pixels.begin(), pixels.end(), 0x00FF00);
  const TRect corner[] = {{0, 0, 5, 5}};
  p.Present(window, {pixels.data(), size.X, size.Y, size.X}, corner);
  EXPECT_EQ(this->driver->ShownPixel(window, {4, 4}), 0x00FF00u);
  EXPECT_EQ(this->driver->ShownPixel(window, {10, 10}), 0xFF8000u);
  p.DestroyWindow(window);
}

// Where the platform lends the window its own picture, what is drawn there is presented
// without a copy and a new size keeps what fits; elsewhere the caller keeps its own.
TYPED_TEST_P(PlatformContract, PixelsDrawnInPlaceReachTheScreen) {
  Platform& p = this->P();
  const WindowId window = this->ShownWindow({260, 0, 460, 100});
  EXPECT_TRUE(p.ShowsPicture(window));
  const TPoint size = ClientSize(p, window);
  std::vector<std::uint32_t> own;
  PixelView view = p.WindowPixels(window, size);
  const bool lent = !view.Empty();
  if (!lent) {
    own.resize(static_cast<std::size_t>(size.X) * size.Y);
    view = {own.data(), size.X, size.Y, size.X};
  }
  ASSERT_EQ(view.Width, size.X);
  ASSERT_EQ(view.Height, size.Y);
  for (int y = 0; y < size.Y; ++y) std::fill_n(view.Row(y), size.X, 0x336699);
  view.SetPixel(3, 4, 0xFF8000);
  const TRect all[] = {{0, 0, size.X, size.Y}};
  p.Present(window, view, all);
  EXPECT_EQ(this->driver->ShownPixel(window, {3, 4}), 0xFF8000u);
  EXPECT_EQ(this->driver->ShownPixel(window, {5, 5}), 0x336699u);
  if (lent) {
    const PixelView smaller = p.WindowPixels(window, {size.X / 2, size.Y / 2});
    EXPECT_EQ(smaller.Width, size.X / 2);
    EXPECT_EQ(smaller.Pixel(3, 4), 0xFF8000u);
    EXPECT_EQ(smaller.Pixel(5, 5), 0x336699u);
  }
  p.DestroyWindow(window);
}

TYPED_TEST_P(PlatformContract, TimerTicksArriveAsEvents) {
  Platform& p = this->P();
  ASSERT_TRUE(p.StartTimer(20));
  EXPECT_TRUE(this->PumpUntil([&] { return this->Saw(EventType::Timer); }));
  p.StopTimer();
  this->Seen.clear();
  Event event;
  while (p.PeekEvent(event)) this->Seen.push_back(event);
  EXPECT_FALSE(this->Saw(EventType::Timer));
  EXPECT_FALSE(p.StartTimer(0));
}

TYPED_TEST_P(PlatformContract, PostQuitEndsAWait) {
  Platform& p = this->P();
  p.PostQuit();
  p.WaitEvent();
  Event event;
  ASSERT_TRUE(p.PeekEvent(event));
  EXPECT_EQ(event.Type, EventType::Quit);
}

TYPED_TEST_P(PlatformContract, CaptureAndCursor) {
  Platform& p = this->P();
  const WindowId window = this->ShownWindow({60, 60, 260, 160});
  p.SetCapture(window);
  EXPECT_EQ(p.CaptureWindow(), window);
  p.ReleaseCapture();
  EXPECT_EQ(p.CaptureWindow(), NoWindow);
  this->driver->PutCursor({7, 9});
  EXPECT_EQ(p.CursorPos(), (TPoint{7, 9}));
  const TPoint inside = ClientToScreen(p, window, {5, 5});
  this->driver->PutCursor(inside);
  // A window manager may still be stacking the new window.
  EXPECT_TRUE(this->PumpUntil([&] { return p.WindowAt(inside) == window; }));
  p.DestroyWindow(window);
}

TYPED_TEST_P(PlatformContract, ScreenAndSystem) {
  Platform& p = this->P();
  EXPECT_FALSE(p.Monitors().empty());
  EXPECT_EQ(p.ScreenBounds().TopLeft(), (TPoint{0, 0}));
  EXPECT_GE(p.ScreenBounds().Width(), 640);
  EXPECT_EQ(p.PixelsPerInch(), 96);
  EXPECT_FALSE(p.Host().ExecutablePath().empty());
}

// A tooltip's window: exactly where it is put, no frame, and the active window stays active.
TYPED_TEST_P(PlatformContract, APopupHasNoFrameAndTakesNoFocus) {
  Platform& p = this->P();
  // The main window's own place is the first case's business; under a busy window manager it
  // may still be settling here.
  const WindowId main = p.NewWindow(WindowKind::Normal);
  p.SetBounds(main, {50, 50, 350, 250});
  p.Show(main, ShowCommand::Show);
  EXPECT_TRUE(this->PumpUntil([&] { return this->Saw(EventType::Paint, main); }));
  p.Activate(main);
  EXPECT_TRUE(this->PumpUntil([&] { return p.ActiveWindow() == main; }));
  const WindowId popup = p.NewWindow(WindowKind::Popup);
  const TRect outer{400, 300, 400 + 120, 300 + 24};
  p.SetBounds(popup, outer);
  p.Show(popup, ShowCommand::Show);
  p.Activate(popup);
  EXPECT_TRUE(this->PumpUntil([&] { return this->Saw(EventType::Paint, popup); }));
  EXPECT_TRUE(p.IsVisible(popup));
  EXPECT_EQ(p.Frame(popup), FrameExtents{});
  EXPECT_EQ(p.Bounds(popup), outer);
  EXPECT_EQ(ClientToScreen(p, popup, {0, 0}), outer.TopLeft());
  EXPECT_EQ(p.ActiveWindow(), main);
  p.Show(popup, ShowCommand::Hide);
  EXPECT_FALSE(p.IsVisible(popup));
  p.DestroyWindow(popup);
  p.DestroyWindow(main);
}

REGISTER_TYPED_TEST_SUITE_P(PlatformContract, BoundsAreOuterAndTheClientIsTheBoundsLessTheFrame,
                            APopupHasNoFrameAndTakesNoFocus, PixelsDrawnInPlaceReachTheScreen,
                            ShowHideAndInputStates, PresentedPixelsReachTheScreen,
                            TimerTicksArriveAsEvents, PostQuitEndsAWait, CaptureAndCursor,
                            ScreenAndSystem);
