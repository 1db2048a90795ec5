#include "platform/x11/X11Platform.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "base/Exception.h"
#include "base/Format.h"
#include "base/Messages.h"
#include "base/MulDiv.h"
#include "platform/CodePage.h"
#include "platform/InstanceName.h"
#include "platform/posix/CodePageConversion.h"
#include "platform/posix/FontEngine.h"
#include "platform/x11/X11Errors.h"
#include "platform/x11/X11Hints.h"
#include "platform/x11/X11Image.h"
#include "platform/x11/X11InputMethod.h"
#include "platform/x11/X11Instance.h"
#include "platform/x11/X11Keys.h"
#include "platform/x11/X11Screen.h"

namespace {

constexpr long WindowEvents = ExposureMask | StructureNotifyMask | PropertyChangeMask |
                              FocusChangeMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                              ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                              LeaveWindowMask;

// How long a window manager may take to carry out a move or resize before its reports count
// again.
constexpr std::uint64_t AskPatienceMs = 1000;

// X coordinates are 16-bit; no window side or place beyond them is real.
constexpr std::int64_t MaxSide = 32767;

int ClampedSide(std::int64_t side) {
  return static_cast<int>(std::clamp<std::int64_t>(side, 1, MaxSide));
}

int ClampedCoordinate(std::int64_t at) {
  return static_cast<int>(std::clamp<std::int64_t>(at, -MaxSide - 1, MaxSide));
}

// The outer rectangle of a client area at corner, summed in 64 bits.
TRect OuterAround(TPoint corner, TPoint client, const FrameExtents& f) {
  const int left = ClampedCoordinate(corner.X);
  const int top = ClampedCoordinate(corner.Y);
  return TRect{left, top, ClampedCoordinate(std::int64_t{left} + client.X + f.Left + f.Right),
               ClampedCoordinate(std::int64_t{top} + client.Y + f.Top + f.Bottom)};
}

std::uint64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000 +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
}

std::string ToUtf8(const std::string& text) {
  const int codePage = TextCodePage();
  if (codePage == CP_UTF8) return text;
  return posix::EncodeText(posix::DecodeText(text, codePage), CP_UTF8);
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

TMouseButton ButtonOf(unsigned button) {
  if (button == Button3) return mbRight;
  if (button == Button2) return mbMiddle;
  return mbLeft;
}

TRect UnionOf(const TRect& a, const TRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

// The start-up notification id a launching desktop handed over; taken from the environment
// so that the programs the menu starts do not end our notification instead of theirs.
std::string TakeStartupId() {
  const char* value = std::getenv("DESKTOP_STARTUP_ID");
  std::string id = value ? value : "";
  unsetenv("DESKTOP_STARTUP_ID");
  return id;
}

// A busy server refuses a connection for a moment (EAGAIN: its queue of new connections is
// full) or drops it during the greeting (ECONNRESET), and Xlib tries no second time; measured
// under load, one try in ten fails that way and the next one gets through.
Display* OpenDisplay() {
  for (int attempt = 0;; ++attempt) {
    errno = 0;
    if (Display* display = XOpenDisplay(nullptr)) return display;
    if ((errno != EAGAIN && errno != ECONNRESET) || attempt == 40) return nullptr;
    usleep(5000);
  }
}

}  // namespace

X11Platform::X11Platform() : BackendPlatform(NewHostServices()) {
  // Before any thread starts, so that every thread inherits the blocked signal.
  WakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  Termination_ = std::make_unique<posix::TerminationWatch>([this] {
    Events_.NoteTerminationRequest();
    PostQuitFromAnyThread();
  });
  // Font matching reads its configuration and caches while the window is being made.
  FontWarmUp_ = std::thread(posix::WarmUpFontEngine);
  X11ErrorTrap::Install();
  Display_ = OpenDisplay();
  if (!Display_) {
    FontWarmUp_.join();
    Termination_.reset();
    if (WakeFd_ >= 0) close(WakeFd_);
    const char* name = std::getenv("DISPLAY");
    throw Exception(FormatMessage(
        Messages::SNoDisplay,
        {std::string(name && *name ? "cannot reach the X server at " + std::string(name)
                                   : "DISPLAY is not set")}));
  }
  Atoms_.Intern(Display_);
  PixelsPerInch_ = LogicalPixelsPerInch(Display_);
  StartupId_ = TakeStartupId();
}

// Typed text follows the user's locale; the rest of the program keeps its own encodings.
// Set only now, off the start-up path: Xlib loads its locale tables on the first use. The
// font thread must have ended, for the locale may not change under a thread using it.
void X11Platform::UseUserLocaleForTyping() {
  if (FontWarmUp_.joinable()) FontWarmUp_.join();
  std::setlocale(LC_CTYPE, "");
  if (!XSupportsLocale()) std::setlocale(LC_CTYPE, "C");
  XSetLocaleModifiers("");
}

X11Platform::~X11Platform() {
  Termination_.reset();
  if (FontWarmUp_.joinable()) FontWarmUp_.join();
  InputMethod_.reset();
  for (auto& [id, data] : Windows_) {
    data.Image.reset();
    XDestroyWindow(Display_, data.Handle);
  }
  Windows_.clear();
  for (const auto& [shape, cursor] : Cursors_) XFreeCursor(Display_, cursor);
  XCloseDisplay(Display_);
  if (WakeFd_ >= 0) close(WakeFd_);
}

X11Platform::WindowData* X11Platform::FindHandle(::Window handle) {
  return Find(static_cast<WindowId>(handle));
}

// Windows.

WindowId X11Platform::NewWindow(WindowKind kind) {
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = WindowEvents;
  // A popup bypasses the window manager: no frame, no task-bar entry, never the focus.
  const bool popup = kind == WindowKind::Popup;
  attributes.override_redirect = popup ? True : False;
  attributes.save_under = popup ? True : False;
  const ::Window handle = XCreateWindow(
      Display_, DefaultRootWindow(Display_), 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
      CopyFromParent,
      CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask | CWOverrideRedirect | CWSaveUnder,
      &attributes);
  if (!handle) throw EOutOfResources(Messages::SOutOfResources);
  SetIdentity(Display_, Atoms_, handle, FileNameOf(Host().ExecutablePath()));
  if (!popup) {
    SetDecorations(Display_, Atoms_, handle, kind);
    SetFixedSize(Display_, handle, {0, 0}, {1, 1});
  }
  if (!StartupId_.empty() && kind == WindowKind::Normal) {
    SetTextProperty(Display_, handle, None, Atoms_._NET_STARTUP_ID, Atoms_.UTF8_STRING, StartupId_);
  }
  const WindowId id = static_cast<WindowId>(handle);
  WindowData& data = AddWindow(id, {});
  data.Made = ++WindowsMade_;
  data.Handle = handle;
  data.Kind = kind;
  data.Image =
      std::make_unique<X11Image>(Display_, DefaultVisual(Display_, DefaultScreen(Display_)),
                                 DefaultDepth(Display_, DefaultScreen(Display_)));
  if (InputMethod_) InputMethod_->AddWindow(handle, WindowEvents);
  return id;
}

void X11Platform::DestroyWindow(WindowId window) {
  WindowData* data = Find(window);
  if (!data) return;
  if (CaptureWindow() == window) ReleaseCapture();
  if (Active_ == window) Active_ = NoWindow;
  if (PointerWindow_ == window) PointerWindow_ = NoWindow;
  if (InputMethod_) InputMethod_->RemoveWindow(data->Handle);
  data->Image.reset();
  Atspi_.WindowClosing(window);
  XDestroyWindow(Display_, data->Handle);
  XFlush(Display_);
  RemoveWindow(window);
}

namespace {

// The core cursor font has no two-headed diagonal arrows: the corners stand for them.
unsigned FontCursorFor(PointerShape shape) {
  switch (shape) {
    case PointerShape::Move:
      return XC_fleur;
    case PointerShape::SizeWestEast:
      return XC_sb_h_double_arrow;
    case PointerShape::SizeNorthSouth:
      return XC_sb_v_double_arrow;
    case PointerShape::SizeNorthWest:
      return XC_bottom_right_corner;
    case PointerShape::SizeNorthEast:
      return XC_bottom_left_corner;
    case PointerShape::Arrow:
      break;
  }
  return XC_left_ptr;
}

}  // namespace

// The arrow is the window's parent's pointer, as before any shape was asked for.
void X11Platform::SetPointerShape(WindowId window, PointerShape shape) {
  WindowData* data = Find(window);
  if (!data) return;
  if (shape == PointerShape::Arrow) {
    XUndefineCursor(Display_, data->Handle);
  } else {
    auto found = Cursors_.find(shape);
    if (found == Cursors_.end())
      found = Cursors_.emplace(shape, XCreateFontCursor(Display_, FontCursorFor(shape))).first;
    XDefineCursor(Display_, data->Handle, found->second);
  }
  XFlush(Display_);
}

void X11Platform::SetCaption(WindowId window, const std::string& caption) {
  if (WindowData* data = Find(window)) {
    data->Caption = ToUtf8(caption);
    SetTextProperty(Display_, data->Handle, XA_WM_NAME, Atoms_._NET_WM_NAME, Atoms_.UTF8_STRING,
                    data->Caption);
    XFlush(Display_);
  }
}

void X11Platform::SetIcon(WindowId window, const IconPixels& icon) {
  if (WindowData* data = Find(window)) SetIconProperty(Display_, Atoms_, data->Handle, icon);
}

// The position asked for is the frame's outer corner (north-west gravity); the client gets
// what the frame leaves of the outer size.
void X11Platform::ApplyBounds(WindowData& data) {
  const FrameExtents& f = data.Frame;
  const std::int64_t outerWidth = std::int64_t{data.Outer.Right} - data.Outer.Left;
  const std::int64_t outerHeight = std::int64_t{data.Outer.Bottom} - data.Outer.Top;
  data.ClientSize = {ClampedSide(outerWidth - f.Left - f.Right),
                     ClampedSide(outerHeight - f.Top - f.Bottom)};
  data.FixedSize = data.ClientSize;
  SetFixedSize(Display_, data.Handle, data.Outer.TopLeft(), data.ClientSize);
  data.AskedAt = MonotonicMs();
  data.PositionAsked = data.SizeAsked = true;
  XMoveResizeWindow(Display_, data.Handle, data.Outer.Left, data.Outer.Top,
                    static_cast<unsigned>(data.ClientSize.X),
                    static_cast<unsigned>(data.ClientSize.Y));
  XFlush(Display_);
}

void X11Platform::SetBounds(WindowId window, const TRect& outer) {
  WindowData* data = Find(window);
  if (!data) return;
  data->Outer = outer;
  ApplyBounds(*data);
  // An X window has at least one pixel each way.
  data->Outer = OuterAround(data->Outer.TopLeft(), data->ClientSize, data->Frame);
}

TRect X11Platform::Bounds(WindowId window) const {
  const WindowData* data = Find(window);
  return data ? data->Outer : TRect{};
}

FrameExtents X11Platform::Frame(WindowId window) const {
  const WindowData* data = Find(window);
  return data ? data->Frame : FrameExtents{};
}

// A frame that becomes known keeps the outer bounds; the client area gives way.
void X11Platform::ReadFrame(WindowData& data) {
  const std::optional<FrameExtents> frame = ReadFrameExtents(Display_, Atoms_, data.Handle);
  if (!frame || *frame == data.Frame) return;
  data.Frame = *frame;
  if (!data.Outer.IsEmpty()) ApplyBounds(data);
  ReportSize(data);
}

void X11Platform::ReportSize(WindowData& data) {
  if (data.ClientSize == data.ReportedSize) return;
  data.ReportedSize = data.ClientSize;
  Event event;
  event.Type = EventType::Resize;
  event.Window = static_cast<WindowId>(data.Handle);
  event.Size = data.ClientSize;
  Events_.Push(event);
}

void X11Platform::ReadWmState(WindowData& data) {
  const bool iconic = ReadIconic(Display_, Atoms_, data.Handle);
  if (iconic == data.Minimized) return;
  data.Minimized = iconic;
  Event event;
  event.Type = iconic ? EventType::Minimize : EventType::Restore;
  event.Window = static_cast<WindowId>(data.Handle);
  Events_.Push(event);
}

void X11Platform::Show(WindowId window, ShowCommand command) {
  WindowData* data = Find(window);
  if (!data) return;
  switch (command) {
    case ShowCommand::Hide:
      data->Shown = false;
      Atspi_.WindowClosing(window);
      XWithdrawWindow(Display_, data->Handle, DefaultScreen(Display_));
      break;
    case ShowCommand::ShowInactive:
      SetUserTime(Display_, Atoms_, data->Handle, 0);
      [[fallthrough]];
    case ShowCommand::Show:
    case ShowCommand::Restore:
      data->Shown = true;
      if (data->Kind == WindowKind::Dialog) SetSkipTaskbar(Display_, Atoms_, data->Handle);
      XMapRaised(Display_, data->Handle);
      if (data->Accessible) Atspi_.WindowShown(window);
      break;
    case ShowCommand::Minimize:
      XIconifyWindow(Display_, data->Handle, DefaultScreen(Display_));
      break;
  }
  XFlush(Display_);
}

bool X11Platform::IsVisible(WindowId window) const {
  const WindowData* data = Find(window);
  return data && data->Shown;
}

bool X11Platform::IsMinimized(WindowId window) const {
  const WindowData* data = Find(window);
  return data && data->Minimized;
}

// A window manager activates on request; without one (no frame was put around the window)
// the keyboard focus is set directly, once the window can take it.
void X11Platform::Activate(WindowId window) {
  WindowData* data = Find(window);
  if (!data || data->Kind == WindowKind::Popup) return;
  if (!data->Mapped) {
    data->ActivateWhenMapped = true;
    return;
  }
  FocusNow(*data);
}

void X11Platform::FocusNow(WindowData& data) {
  data.ActivateWhenMapped = false;
  if (data.Reparented) {
    SendToRoot(Display_, data.Handle, Atoms_._NET_ACTIVE_WINDOW, 1, CurrentTime);
  } else {
    XRaiseWindow(Display_, data.Handle);
    XSetInputFocus(Display_, data.Handle, RevertToParent, CurrentTime);
  }
  XFlush(Display_);
}

// The folder as the file system resolves it, so that every way of naming it is one lock.
InstanceClaim X11Platform::ClaimInstance(const std::string& folder) {
  char* resolved = realpath(folder.c_str(), nullptr);
  InstanceName_ = InstanceName(resolved ? resolved : folder);
  std::free(resolved);
  InstanceLock_ =
      std::make_unique<posix::InstanceLock>(posix::PrivateRuntimeFolder(), InstanceName_);
  return InstanceLock_->HeldElsewhere() ? InstanceClaim::Running : InstanceClaim::First;
}

void X11Platform::PublishInstanceWindow(WindowId window) {
  const WindowData* data = Find(window);
  if (!data || !InstanceLock_ || InstanceLock_->HeldElsewhere()) return;
  MarkInstanceWindow(Display_, Atoms_, data->Handle, InstanceName_);
  InstanceLock_->Publish(std::to_string(data->Handle));
}

bool X11Platform::ActivateRunningInstance() {
  if (!InstanceLock_ || !InstanceLock_->HeldElsewhere()) return false;
  const std::optional<::Window> window =
      FindInstanceWindow(Display_, Atoms_, InstanceLock_->Published(), InstanceName_);
  if (!window) {
    // Still starting: it shows itself; this start's busy cursor ends all the same.
    if (!StartupId_.empty()) CompleteStartup(Display_, Atoms_, StartupId_);
    XFlush(Display_);
    return false;
  }
  ActivateInstanceWindow(Display_, Atoms_, *window, StartupId_);
  return true;
}

// Nothing reaches an unmapped window: its first exposure asks for the picture again.
void X11Platform::Present(WindowId window, PixelView pixels, std::span<const TRect> dirty) {
  WindowData* data = Find(window);
  if (!data || !data->Mapped) return;
  PixelView clipped = pixels;
  clipped.Width = std::min(pixels.Width, data->ClientSize.X);
  clipped.Height = std::min(pixels.Height, data->ClientSize.Y);
  data->Image->Present(data->Handle, DefaultGC(Display_, DefaultScreen(Display_)), clipped, dirty);
  if (!Presented_) {
    Presented_ = true;
    if (!StartupId_.empty()) CompleteStartup(Display_, Atoms_, StartupId_);
  }
}

PixelView X11Platform::WindowPixels(WindowId window, TPoint size) {
  WindowData* data = Find(window);
  return data ? data->Image->Pixels(size.X, size.Y) : PixelView{};
}

bool X11Platform::ShowsPicture(WindowId window) const {
  const WindowData* data = Find(window);
  return data && data->Mapped;
}

std::size_t X11Platform::PresentBytes() const {
  std::size_t bytes = 0;
  for (const auto& entry : Windows_) bytes += entry.second.Image->Bytes();
  return bytes;
}

// Events.

void X11Platform::Translate(XEvent& x) {
  if (XFilterEvent(&x, None)) return;
  WindowData* data = FindHandle(x.xany.window);
  if (!data) return;
  const WindowId id = static_cast<WindowId>(data->Handle);
  Event event;
  event.Window = id;
  switch (x.type) {
    case Expose:
      data->Exposed = UnionOf(
          data->Exposed, ::Bounds(x.xexpose.x, x.xexpose.y, x.xexpose.width, x.xexpose.height));
      if (x.xexpose.count > 0) return;
      event.Type = EventType::Paint;
      event.Area = data->Exposed;
      data->Exposed = {};
      return Events_.Push(event);
    case ConfigureNotify:
      return TranslateConfigure(*data, x.xconfigure);
    case ReparentNotify:
      data->Reparented = x.xreparent.parent != DefaultRootWindow(Display_);
      return;
    case MapNotify:
      data->Mapped = true;
      if (data->ActivateWhenMapped) FocusNow(*data);
      return;
    case UnmapNotify:
      data->Mapped = false;
      return;
    case PropertyNotify:
      return TranslateProperty(*data, x.xproperty);
    case FocusIn:
    case FocusOut:
      return TranslateFocus(*data, x.xfocus);
    case ClientMessage:
      return TranslateClientMessage(*data, x.xclient);
    case EnterNotify:
      PointerWindow_ = id;
      return;
    case LeaveNotify:
      if (x.xcrossing.mode == NotifyNormal && PointerWindow_ == id) PointerWindow_ = NoWindow;
      return;
    case ButtonPress:
    case ButtonRelease:
      return TranslateButton(*data, x.xbutton);
    case MotionNotify:
      return TranslateMotion(*data, x.xmotion);
    case KeyPress:
    case KeyRelease:
      return TranslateKey(*data, x.xkey);
    default:
      return;
  }
}

// Where the client area's corner is, by the event: the window manager's own (synthetic)
// events and the real ones of a window it has not framed say so; real events of a framed
// window give the place in the frame only.
std::optional<TPoint> X11Platform::ReportedCorner(const WindowData& data,
                                                  const XConfigureEvent& x) const {
  if (x.send_event) {
    return TPoint{ClampedCoordinate(std::int64_t{x.x} - data.Frame.Left),
                  ClampedCoordinate(std::int64_t{x.y} - data.Frame.Top)};
  }
  if (!data.Reparented) return TPoint{x.x, x.y};
  return std::nullopt;
}

// A window manager carries out requests late, and reports each: while a place or size we
// asked for is not yet reported, other reports are old ones, unless it never comes. Any
// client can send a ConfigureNotify, so a synthetic one tells the place only; and no report
// grows the window past the fixed size it was given.
void X11Platform::TranslateConfigure(WindowData& data, const XConfigureEvent& x) {
  const bool patienceOver = MonotonicMs() - data.AskedAt > AskPatienceMs;
  if (!x.send_event) {
    const TPoint size{std::clamp(x.width, 1, data.FixedSize.X),
                      std::clamp(x.height, 1, data.FixedSize.Y)};
    if (size == data.ClientSize || patienceOver) data.SizeAsked = false;
    if (!data.SizeAsked) data.ClientSize = size;
  }
  if (const std::optional<TPoint> corner = ReportedCorner(data, x)) {
    if (*corner == data.Outer.TopLeft() || patienceOver) data.PositionAsked = false;
    if (!data.PositionAsked) data.Outer = ::Bounds(corner->X, corner->Y, 0, 0);
  }
  data.Outer = OuterAround(data.Outer.TopLeft(), data.ClientSize, data.Frame);
  ReportSize(data);
}

void X11Platform::TranslateProperty(WindowData& data, const XPropertyEvent& x) {
  if (x.atom == Atoms_._NET_FRAME_EXTENTS) return ReadFrame(data);
  if (x.atom == Atoms_.WM_STATE) return ReadWmState(data);
}

// Focus moving inside the window, to the pointer, or for a window manager's keyboard grab
// does not change the active window.
void X11Platform::TranslateFocus(WindowData& data, const XFocusChangeEvent& x) {
  if (x.mode == NotifyGrab || x.mode == NotifyUngrab) return;
  if (x.detail == NotifyInferior || x.detail == NotifyPointer) return;
  const WindowId id = static_cast<WindowId>(data.Handle);
  const bool in = x.type == FocusIn;
  if (in == (Active_ == id)) return;
  if (InputMethod_) InputMethod_->SetFocus(data.Handle, in);
  Active_ = in ? id : NoWindow;
  Atspi_.ActiveChanged(id, in);
  Event event;
  event.Type = in ? EventType::Activate : EventType::Deactivate;
  event.Window = id;
  Events_.Push(event);
}

void X11Platform::TranslateClientMessage(WindowData& data, const XClientMessageEvent& x) {
  if (x.message_type != Atoms_.WM_PROTOCOLS || x.format != 32) return;
  const Atom protocol = static_cast<Atom>(x.data.l[0]);
  if (protocol == Atoms_._NET_WM_PING) {
    XEvent reply{};
    reply.xclient = x;
    reply.xclient.window = DefaultRootWindow(Display_);
    XSendEvent(Display_, reply.xclient.window, False,
               SubstructureRedirectMask | SubstructureNotifyMask, &reply);
    XFlush(Display_);
    return;
  }
  if (protocol != Atoms_.WM_DELETE_WINDOW) return;
  Event event;
  event.Type = EventType::Close;
  event.Window = static_cast<WindowId>(data.Handle);
  Events_.Push(event);
}

// While a window holds the capture, every mouse event is its own, in its client
// coordinates. A disabled window hears nothing.
bool X11Platform::RouteMouse(WindowData*& data, TPoint& position, TPoint root) {
  const WindowId captureWindow = CaptureWindow();
  if (captureWindow != NoWindow && captureWindow != static_cast<WindowId>(data->Handle)) {
    WindowData* capture = Find(captureWindow);
    if (!capture) return false;
    data = capture;
    position = ScreenToClient(*this, captureWindow, root);
  }
  return data->Enabled;
}

void X11Platform::TranslateButton(WindowData& data, const XButtonEvent& x) {
  if (x.button != Button1 && x.button != Button2 && x.button != Button3) return;
  WindowData* target = &data;
  TPoint position{x.x, x.y};
  if (!RouteMouse(target, position, {x.x_root, x.y_root})) return;
  Event event;
  event.Type = x.type == ButtonPress ? EventType::MouseDown : EventType::MouseUp;
  event.Window = static_cast<WindowId>(target->Handle);
  event.Position = position;
  event.Button = ButtonOf(x.button);
  event.Shift = ShiftStateOf(x.state);
  Events_.Push(event);
}

void X11Platform::TranslateMotion(WindowData& data, const XMotionEvent& x) {
  WindowData* target = &data;
  TPoint position{x.x, x.y};
  if (!RouteMouse(target, position, {x.x_root, x.y_root})) return;
  Event event;
  event.Type = EventType::MouseMove;
  event.Window = static_cast<WindowId>(target->Handle);
  event.Position = position;
  event.Shift = ShiftStateOf(x.state);
  Events_.Push(event);
}

// The virtual key comes from the keyboard's first group, the typed text from the input
// method with the active layout.
void X11Platform::TranslateKey(WindowData& data, XKeyEvent& x) {
  if (!data.Enabled) return;
  if (x.type == KeyRelease && IsAutoRepeatRelease(x)) return;
  Event event;
  event.Type = x.type == KeyPress ? EventType::KeyDown : EventType::KeyUp;
  event.Window = static_cast<WindowId>(data.Handle);
  event.Key = VirtualKeyOf(XLookupKeysym(&x, 0));
  event.Shift = ShiftStateOf(x.state);
  event.Repeat = x.type == KeyPress && x.keycode == RepeatingKeycode_;
  if (x.type == KeyPress) RepeatingKeycode_ = 0;
  if (event.Key != 0) Events_.Push(event);
  if (x.type != KeyPress) return;
  const std::u32string typed = InputMethod_ ? InputMethod_->Lookup(x) : TypedWithoutMethod(x);
  for (char32_t c : typed) {
    Event text;
    text.Type = EventType::Char;
    text.Window = event.Window;
    text.Char = c;
    text.Text = Host().EncodeText(std::u32string(1, c), TextCodePage());
    text.Shift = event.Shift;
    Events_.Push(text);
  }
}

// A held key repeats as a release and a press of the same time; the release is dropped and
// the press marked, without asking the server for detectable repeats (a round trip at start).
bool X11Platform::IsAutoRepeatRelease(const XKeyEvent& x) {
  if (XEventsQueued(Display_, QueuedAfterReading) == 0) return false;
  XEvent next;
  XPeekEvent(Display_, &next);
  if (next.type != KeyPress || next.xkey.keycode != x.keycode || next.xkey.time != x.time ||
      next.xkey.window != x.window)
    return false;
  RepeatingKeycode_ = x.keycode;
  return true;
}

// The loop.

void X11Platform::Gather() {
  TakeWakeRequests();
  while (XPending(Display_) > 0) {
    XEvent x;
    XNextEvent(Display_, &x);
    Translate(x);
  }
  QueueTimerTick();
  SettleFileChanges(Files_.TakeChanges(), MonotonicMs());
}

bool X11Platform::WatchFiles(const std::vector<std::string>& paths) {
  return Files_.Watch(paths);
}

void X11Platform::TakeWakeRequests() {
  std::uint64_t count = 0;
  if (WakeFd_ >= 0 && read(WakeFd_, &count, sizeof count) == sizeof count && count > 0) {
    PostQuit();
  }
}

void X11Platform::QueueTimerTick() {
  if (TimerInterval_ <= 0) return;
  const std::uint64_t now = MonotonicMs();
  if (now < NextTick_) return;
  const std::uint64_t periods = (now - NextTick_) / static_cast<std::uint64_t>(TimerInterval_) + 1;
  NextTick_ += periods * static_cast<std::uint64_t>(TimerInterval_);
  Events_.PushOnce(EventType::Timer);
}

int X11Platform::MsToNextTick() const {
  if (TimerInterval_ <= 0) return -1;
  const std::uint64_t now = MonotonicMs();
  return now >= NextTick_ ? 0 : static_cast<int>(NextTick_ - now);
}

// The nearer of the timer's tick and a settling file change; -1 when neither waits.
int X11Platform::MsToNextWake() const {
  const int tick = MsToNextTick();
  const int files = MsToSettledFiles(MonotonicMs());
  if (tick < 0 || files < 0) return std::max(tick, files);
  return std::min(tick, files);
}

// Sleeps in poll until the connection, the wake descriptor, the timer or the watched files
// have something, or timeoutMs passes (-1: no limit).
bool X11Platform::WaitFor(int timeoutMs) {
  const std::uint64_t until = timeoutMs < 0 ? 0 : MonotonicMs() + static_cast<unsigned>(timeoutMs);
  Gather();
  while (Events_.Empty()) {
    if (!InputMethod_ && Presented_) {
      // Off the start-up path: the input method loads its tables only once the first frame
      // is on the screen.
      UseUserLocaleForTyping();
      InputMethod_ = std::make_unique<X11InputMethod>(Display_);
      for (auto& [id, data] : Windows_) InputMethod_->AddWindow(data.Handle, WindowEvents);
      if (Active_ != NoWindow) InputMethod_->SetFocus(static_cast<::Window>(Active_), true);
    }
    if (!AtspiStarted_ && Presented_) {
      // Off the start-up path too: the accessibility bus is asked for after the first frame.
      AtspiStarted_ = true;
      Atspi_.Start();
    }
    int timeout = MsToNextWake();
    if (timeoutMs >= 0) {
      const std::uint64_t now = MonotonicMs();
      if (now >= until) return false;
      const int left = static_cast<int>(until - now);
      timeout = timeout < 0 ? left : std::min(timeout, left);
    }
    XFlush(Display_);
    // A round trip since the last pump (the input method's opening is several) may have
    // read events off the connection into the library's queue, where poll cannot see them.
    if (XEventsQueued(Display_, QueuedAlready) == 0) {
      pollfd fds[4] = {{ConnectionNumber(Display_), POLLIN, 0},
                       {WakeFd_, POLLIN, 0},
                       {Files_.Descriptor(), POLLIN, 0},
                       {Atspi_.Descriptor(), Atspi_.PollEvents(), 0}};
      poll(fds, 4, timeout);
    }
    Atspi_.Pump();
    Gather();
  }
  return true;
}

void X11Platform::WaitEvent() {
  WaitFor(-1);
}

bool X11Platform::WaitEventFor(int ms) {
  return WaitFor(std::max(0, ms));
}

// Only an eventfd write: safe from any thread, and it wakes the poll.
void X11Platform::PostQuitFromAnyThread() {
  const std::uint64_t one = 1;
  if (WakeFd_ >= 0) [[maybe_unused]]
    auto written = write(WakeFd_, &one, sizeof one);
}

// Timer.

bool X11Platform::StartTimer(int intervalMs) {
  StopTimer();
  if (intervalMs <= 0) return false;
  TimerInterval_ = intervalMs;
  NextTick_ = MonotonicMs() + static_cast<unsigned>(intervalMs);
  return true;
}

void X11Platform::StopTimer() {
  TimerInterval_ = 0;
  Events_.DropAll(EventType::Timer);
}

std::uint64_t X11Platform::TickCount() const {
  return MonotonicMs();
}

// Mouse and screen.

void X11Platform::GrabPointer(const WindowData& data) {
  XGrabPointer(
      Display_, data.Handle, True,
      ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask,
      GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  XFlush(Display_);
}

void X11Platform::UngrabPointer() {
  XUngrabPointer(Display_, CurrentTime);
  XFlush(Display_);
}

TPoint X11Platform::CursorPos() const {
  ::Window root = 0, child = 0;
  int x = 0, y = 0, windowX = 0, windowY = 0;
  unsigned mask = 0;
  XQueryPointer(Display_, DefaultRootWindow(Display_), &root, &child, &x, &y, &windowX, &windowY,
                &mask);
  return {x, y};
}

void X11Platform::WarpCursor(TPoint screen) {
  XWarpPointer(Display_, None, DefaultRootWindow(Display_), 0, 0, 0, 0, screen.X, screen.Y);
  XSync(Display_, False);
}

WindowId X11Platform::WindowAt(TPoint screen) const {
  if (const WindowData* data = Find(PointerWindow_);
      data && data->Shown && data->Outer.Contains(screen))
    return PointerWindow_;
  for (const auto& [id, data] : Windows_) {
    if (data.Shown && data.Mapped && !data.Minimized && data.Outer.Contains(screen)) return id;
  }
  return NoWindow;
}

std::vector<TRect> X11Platform::Monitors() const {
  return QueryMonitors(Display_);
}

// The primary monitor less the panels, as the window manager publishes its work area.
TRect X11Platform::WorkArea() const {
  const TRect primary = ScreenBounds();
  return QueryWorkArea(Display_, Atoms_._NET_WORKAREA, Atoms_._NET_CURRENT_DESKTOP, primary)
      .value_or(primary);
}

// The desktop publishes no message font here; its sans-serif face at 9 points stands in.
std::optional<FontDescription> X11Platform::MessageBoxFont() const {
  FontDescription font;
  font.Height = -MulDiv(9, PixelsPerInch_, 72);
  font.Face = "sans-serif";
  return font;
}

// The program draws its own error box; this one is for a caller without a window of its own,
// and says it on standard error.
void X11Platform::ShowErrorBox(WindowId, const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", ToUtf8(caption).c_str(), ToUtf8(text).c_str());
}

// A task bar lists the window under its icon name.
void X11Platform::SetTaskbarTitle(WindowId window, const std::string& title) {
  if (WindowData* data = Find(window)) {
    SetTextProperty(Display_, data->Handle, XA_WM_ICON_NAME, Atoms_._NET_WM_ICON_NAME,
                    Atoms_.UTF8_STRING, ToUtf8(title));
    XFlush(Display_);
  }
}

// Transient for its owner: the window manager keeps it above the owner and lists only the
// owner in the task bar.
void X11Platform::SetOwner(WindowId window, WindowId owner) {
  WindowData* data = Find(window);
  if (!data) return;
  if (const WindowData* ownerData = Find(owner)) {
    XSetTransientForHint(Display_, data->Handle, ownerData->Handle);
  } else {
    XDeleteProperty(Display_, data->Handle, XA_WM_TRANSIENT_FOR);
  }
  XFlush(Display_);
}

std::vector<std::uint32_t> X11Platform::GrabScreen(const TRect& area) const {
  if (area.IsEmpty()) return {};
  XImage* image = XGetImage(Display_, DefaultRootWindow(Display_), area.Left, area.Top,
                            static_cast<unsigned>(area.Width()),
                            static_cast<unsigned>(area.Height()), AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(area.Width()) * area.Height());
  for (int y = 0; y < area.Height(); ++y) {
    for (int x = 0; x < area.Width(); ++x) {
      pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return pixels;
}

// Screen readers.

void X11Platform::FocusMoved(WindowId window, int /*child*/) {
  Atspi_.FocusMoved(window);
}

void X11Platform::SetAccessible(WindowId window, AccessibleLinkPtr link) {
  WindowData* data = Find(window);
  if (!data) return;
  data->Accessible = std::move(link);
  if (data->Shown && data->Accessible) Atspi_.WindowShown(window);
}

bool X11Platform::IsReadable(const WindowData& data) const {
  return data.Shown && data.Accessible && data.Accessible->Tree();
}

std::vector<WindowId> X11Platform::AccessibleWindows() const {
  std::vector<const WindowData*> readable;
  for (const auto& entry : Windows_)
    if (IsReadable(entry.second)) readable.push_back(&entry.second);
  std::sort(readable.begin(), readable.end(),
            [](const WindowData* a, const WindowData* b) { return a->Made < b->Made; });
  std::vector<WindowId> windows;
  for (const WindowData* data : readable) windows.push_back(static_cast<WindowId>(data->Handle));
  return windows;
}

std::optional<AtspiHost::WindowView> X11Platform::ViewOf(WindowId window) const {
  const WindowData* data = Find(window);
  if (!data || !IsReadable(*data)) return std::nullopt;
  WindowView view;
  view.Caption = data->Caption;
  view.Origin = ClientToScreen(*this, window, {0, 0});
  view.Size = data->ClientSize;
  view.State.Showing = data->Mapped && !data->Minimized;
  view.State.Active = Active_ == window;
  view.State.Enabled = data->Enabled;
  view.Tree = data->Accessible->Tree();
  return view;
}

void X11Platform::RequestAction(WindowId window, int child) {
  QueueAccessibleAction(window, child);
}
