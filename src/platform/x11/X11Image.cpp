#include "platform/x11/X11Image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/posix/Pages.h"
#include "platform/x11/X11Errors.h"

namespace {

bool HostIsLittleEndian() {
  return std::endian::native == std::endian::little;
}

// The image layout the server takes for this visual is our own pixel layout.
bool MatchesOurLayout(Display* display, Visual* visual, int depth) {
  if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
    return false;
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool bits32 = false;
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == depth) bits32 = formats[i].bits_per_pixel == 32;
  }
  if (formats) XFree(formats);
  return bits32 && (ImageByteOrder(display) == LSBFirst) == HostIsLittleEndian();
}

// One channel of 0x00RRGGBB scaled into a visual's mask.
unsigned long ToMask(std::uint32_t value8, unsigned long mask) {
  if (!mask) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long max = mask >> shift;
  return ((value8 * max + 127) / 255) << shift;
}

}  // namespace

X11Image::X11Image(Display* display, Visual* visual, int depth)
    : Display_(display), Visual_(visual), Depth_(depth) {
  SameLayout_ = MatchesOurLayout(display, visual, depth);
  ShmUsable_ = XShmQueryExtension(display);
}

X11Image::~X11Image() {
  ReleaseShared();
}

std::size_t X11Image::Bytes() const {
  return Shared_ ? static_cast<std::size_t>(Shared_->bytes_per_line) * Shared_->height : 0;
}

void X11Image::ReleaseShared() {
  if (!Shared_) return;
  WaitForServer();
  XShmDetach(Display_, &Segment_);
  XSync(Display_, False);
  XDestroyImage(Shared_);
  shmdt(Segment_.shmaddr);
  Shared_ = nullptr;
  Segment_ = {};
}

// The segment is marked for removal as soon as both sides hold it, before its pages are
// made: it goes when both have let it go, also when the process dies while filling it.
XImage* X11Image::CreateShared(int width, int height, XShmSegmentInfo& segment) {
  XImage* image =
      XShmCreateImage(Display_, Visual_, static_cast<unsigned>(Depth_), ZPixmap, nullptr, &segment,
                      static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!image) return nullptr;
  segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * height,
                         IPC_CREAT | 0600);
  if (segment.shmid < 0) {
    XDestroyImage(image);
    return nullptr;
  }
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  segment.readOnly = False;
  const bool mapped = segment.shmaddr != reinterpret_cast<char*>(-1);
  const bool attached =
      mapped && X11ErrorTrap::Succeeds(Display_, [&] { XShmAttach(Display_, &segment); });
  shmctl(segment.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (mapped) shmdt(segment.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    segment = {};
    return nullptr;
  }
  if (BeforeFill) BeforeFill(segment.shmid);
  // The whole image is about to be drawn.
  posix::PopulatePages(segment.shmaddr, static_cast<std::size_t>(image->bytes_per_line) * height);
  return image;
}

// A new size keeps the old image's pixels that fit (a window drawn in place keeps its picture).
bool X11Image::EnsureShared(int width, int height) {
  if (Shared_ && Shared_->width == width && Shared_->height == height) return true;
  if (!ShmUsable_ || width <= 0 || height <= 0) {
    ReleaseShared();
    return false;
  }
  XShmSegmentInfo segment{};
  XImage* image = CreateShared(width, height, segment);
  if (!image) {
    ReleaseShared();
    return ShmUsable_ = false;
  }
  if (Shared_) {
    WaitForServer();
    const auto rowBytes =
        static_cast<std::size_t>(std::min(width, Shared_->width)) * image->bits_per_pixel / 8;
    for (int y = 0; y < std::min(height, Shared_->height); ++y) {
      std::memcpy(image->data + y * image->bytes_per_line,
                  Shared_->data + y * Shared_->bytes_per_line, rowBytes);
    }
  }
  ReleaseShared();
  Shared_ = image;
  Segment_ = segment;
  // The image finds its segment through this pointer, set to the local copy when it was made.
  Shared_->obdata = reinterpret_cast<char*>(&Segment_);
  return true;
}

PixelView X11Image::Pixels(int width, int height) {
  if (!SameLayout_ || !EnsureShared(width, height)) return {};
  WaitForServer();
  return {reinterpret_cast<std::uint32_t*>(Shared_->data), width, height,
          Shared_->bytes_per_line / 4};
}

bool X11Image::IsShared(PixelView pixels) const {
  return Shared_ && reinterpret_cast<char*>(pixels.Pixels) == Shared_->data;
}

// The server reads the shared image while it handles the put; a round trip makes sure it has
// before the image is written again.
void X11Image::WaitForServer() {
  if (!InFlight_) return;
  XSync(Display_, False);
  InFlight_ = false;
}

void X11Image::CopyArea(PixelView pixels, const TRect& area, XImage* target, TPoint at) {
  for (int y = area.Top; y < area.Bottom; ++y) {
    const std::uint32_t* source = pixels.Row(y) + area.Left;
    const int targetY = y - area.Top + at.Y;
    if (SameLayout_) {
      auto* row = reinterpret_cast<std::uint32_t*>(target->data + targetY * target->bytes_per_line);
      std::memcpy(row + at.X, source, static_cast<std::size_t>(area.Width()) * 4);
      continue;
    }
    for (int x = 0; x < area.Width(); ++x) {
      const std::uint32_t p = source[x];
      XPutPixel(target, at.X + x, targetY,
                ToMask(p >> 16 & 0xFF, Visual_->red_mask) |
                    ToMask(p >> 8 & 0xFF, Visual_->green_mask) |
                    ToMask(p & 0xFF, Visual_->blue_mask));
    }
  }
}

// Without shared memory the area travels in the request itself; in our own layout straight
// from the caller's pixels.
void X11Image::PutDirect(Window window, GC gc, PixelView pixels, const TRect& area) {
  if (SameLayout_) {
    XImage* image =
        XCreateImage(Display_, Visual_, static_cast<unsigned>(Depth_), ZPixmap, 0,
                     reinterpret_cast<char*>(pixels.Pixels), static_cast<unsigned>(pixels.Stride),
                     static_cast<unsigned>(pixels.Height), 32, pixels.Stride * 4);
    if (!image) return;
    XPutImage(Display_, window, gc, image, area.Left, area.Top, area.Left, area.Top,
              static_cast<unsigned>(area.Width()), static_cast<unsigned>(area.Height()));
    image->data = nullptr;
    XDestroyImage(image);
    return;
  }
  XImage* image = XCreateImage(Display_, Visual_, static_cast<unsigned>(Depth_), ZPixmap, 0,
                               nullptr, static_cast<unsigned>(area.Width()),
                               static_cast<unsigned>(area.Height()), 32, 0);
  if (!image) return;
  std::vector<char> data(static_cast<std::size_t>(image->bytes_per_line) * area.Height());
  image->data = data.data();
  CopyArea(pixels, area, image, {0, 0});
  XPutImage(Display_, window, gc, image, 0, 0, area.Left, area.Top,
            static_cast<unsigned>(area.Width()), static_cast<unsigned>(area.Height()));
  image->data = nullptr;
  XDestroyImage(image);
}

// The shared image itself needs no copy and no wait: the server only reads it.
void X11Image::Present(Window window, GC gc, PixelView pixels, std::span<const TRect> dirty) {
  if (pixels.Width <= 0 || pixels.Height <= 0) return;
  const bool own = IsShared(pixels);
  const bool shared = own || EnsureShared(pixels.Width, pixels.Height);
  if (shared && !own) WaitForServer();
  const TRect limit{0, 0, pixels.Width, pixels.Height};
  for (const TRect& rect : dirty) {
    const TRect area = IntersectRect(rect, limit);
    if (area.IsEmpty()) continue;
    if (!shared) {
      PutDirect(window, gc, pixels, area);
      continue;
    }
    if (!own) CopyArea(pixels, area, Shared_, area.TopLeft());
    XShmPutImage(Display_, window, gc, Shared_, area.Left, area.Top, area.Left, area.Top,
                 static_cast<unsigned>(area.Width()), static_cast<unsigned>(area.Height()), False);
    InFlight_ = true;
  }
  XFlush(Display_);
}
