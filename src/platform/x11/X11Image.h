#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <functional>
#include <span>

#include "base/Geometry.h"
#include "platform/PixelView.h"

// The server's side of a window's client picture: a shared-memory image where the server
// offers MIT-SHM on this machine, pixels sent over the connection otherwise. One per window,
// sized to its client area on first use. Where the shared image is in our own pixel layout,
// the caller may draw straight into it (Pixels) and present it without a copy.
class X11Image {
 public:
  X11Image(Display* display, Visual* visual, int depth);
  ~X11Image();
  X11Image(const X11Image&) = delete;
  X11Image& operator=(const X11Image&) = delete;

  // Puts the parts of pixels named by dirty on window at the same places.
  void Present(Window window, GC gc, PixelView pixels, std::span<const TRect> dirty);
  // The shared image itself at the size, once the server has read it; empty where it cannot
  // be drawn into. Pixels inside both sizes keep their value.
  PixelView Pixels(int width, int height);
  // Bytes of pixel memory held (0 without a shared image).
  std::size_t Bytes() const;

  // For tests: called with a new shared segment's id before its pages are made.
  static inline std::function<void(int shmid)> BeforeFill;

 private:
  bool EnsureShared(int width, int height);
  XImage* CreateShared(int width, int height, XShmSegmentInfo& segment);
  void ReleaseShared();
  bool IsShared(PixelView pixels) const;
  void WaitForServer();
  // Copies area of pixels into target with its corner at at.
  void CopyArea(PixelView pixels, const TRect& area, XImage* target, TPoint at);
  void PutDirect(Window window, GC gc, PixelView pixels, const TRect& area);

  Display* Display_;
  Visual* Visual_;
  int Depth_;
  bool SameLayout_ = false;  // 32-bit 0x00RRGGBB pixels in the host's byte order
  bool ShmUsable_ = false;
  XImage* Shared_ = nullptr;
  XShmSegmentInfo Segment_{};
  bool InFlight_ = false;  // a put from the shared image the server may still be reading
};
