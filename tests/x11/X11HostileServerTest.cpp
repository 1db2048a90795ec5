#include <gtest/gtest.h>
// After the test framework, whose names Xlib's macros would take.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/x11/X11Platform.h"

// Any client may send a window events or set its properties: what such a client says must not
// grow the window's picture or break its frame arithmetic.
class X11HostileClient : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    platform = std::make_unique<X11Platform>();
    other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    window = platform->NewWindow(WindowKind::Normal);
    platform->SetBounds(window, Outer);
    platform->Show(window, ShowCommand::Show);
    // Shown and framed: the frame is known before the first exposure.
    ASSERT_TRUE(PumpUntil([&] {
      for (const Event& e : seen)
        if (e.Type == EventType::Paint) return true;
      return false;
    }));
    // Whatever the window manager made of the place asked for, once it has said so.
    PumpUntil([&] { return platform->Bounds(window) == Outer; });
    SendMarkerAndWait();
    clientBefore = ClientSize(*platform, window);
    frameBefore = platform->Frame(window);
    seen.clear();
  }
  void TearDown() override {
    if (other) XCloseDisplay(other);
  }

  bool PumpUntil(const std::function<bool()>& done) {
    for (int round = 0; round < 200; ++round) {
      Event event;
      while (platform->PeekEvent(event)) seen.push_back(event);
      if (done()) return true;
      platform->WaitEventFor(25);
    }
    return false;
  }

  ::Window Handle() const { return static_cast<::Window>(window); }

  // A close request sent after the hostile events: once it arrives, they have been read.
  void SendMarkerAndWait() {
    XEvent marker{};
    marker.xclient.type = ClientMessage;
    marker.xclient.window = Handle();
    marker.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
    marker.xclient.format = 32;
    marker.xclient.data.l[0] = static_cast<long>(XInternAtom(other, "WM_DELETE_WINDOW", False));
    XSendEvent(other, Handle(), False, NoEventMask, &marker);
    XSync(other, False);
    ASSERT_TRUE(PumpUntil([&] {
      for (const Event& e : seen)
        if (e.Type == EventType::Close) return true;
      return false;
    }));
  }

  void ExpectSizeKept() {
    EXPECT_EQ(ClientSize(*platform, window), clientBefore);
    for (const Event& e : seen) {
      if (e.Type == EventType::Resize) {
        EXPECT_LE(e.Size.X, clientBefore.X);
        EXPECT_LE(e.Size.Y, clientBefore.Y);
      }
    }
    const TPoint size = ClientSize(*platform, window);
    platform->WindowPixels(window, size);
    EXPECT_LE(platform->PresentBytes(), static_cast<std::size_t>(size.X) * size.Y * 4 + 65536);
  }

  const TRect Outer{100, 80, 100 + 240, 80 + 180};
  std::unique_ptr<X11Platform> platform;
  Display* other = nullptr;
  WindowId window = NoWindow;
  TPoint clientBefore;
  FrameExtents frameBefore;
  std::vector<Event> seen;
};

TEST_F(X11HostileClient, SyntheticConfigureNotifySizesAreIgnored) {
  for (int side : {12000, 65535}) {
    XEvent configure{};
    configure.xconfigure.type = ConfigureNotify;
    configure.xconfigure.event = configure.xconfigure.window = Handle();
    configure.xconfigure.x = Outer.Left + frameBefore.Left;
    configure.xconfigure.y = Outer.Top + frameBefore.Top;
    configure.xconfigure.width = configure.xconfigure.height = side;
    XSendEvent(other, Handle(), False, StructureNotifyMask, &configure);
  }
  SendMarkerAndWait();
  ExpectSizeKept();
}

TEST_F(X11HostileClient, FrameExtentsBeyondTheCoordinateSpaceAreRefused) {
  const Atom extents = XInternAtom(other, "_NET_FRAME_EXTENTS", False);
  const long cases[][4] = {
      {1L << 31, 1L << 31, 0, 0},
      {0, 0, (1L << 32) - 1, 1},
      {20000, 20000, 0, 0},
  };
  for (const auto& values : cases) {
    XChangeProperty(other, Handle(), extents, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values), 4);
    seen.clear();
    SendMarkerAndWait();
    EXPECT_EQ(platform->Frame(window), frameBefore);
    ExpectSizeKept();
  }
}
