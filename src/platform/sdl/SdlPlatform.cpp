/*
 * Implements the program's window, event, timer and screen services on SDL2, with direct X11 calls
 * where SDL lacks the information or the control. Windows live in Windows_, keyed by SDL window
 * ID, together with the outer bounds last asked for and the frame extents last seen, so that outer
 * bounds become client placement and are reapplied when the window manager's frame changes. SDL
 * events are translated into the program's Event records and buffered in Pending_, which
 * PeekEvent, WaitEvent and WaitEventFor hand out one at a time. Timer ticks come from SDL's timer
 * thread as a registered user event, and a generation counter discards ticks of a stopped timer.
 * Text crosses between the program's code page and SDL's UTF-8 at captions, message boxes and
 * typed characters.
 */
#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "base/Exception.h"
#include "base/Format.h"
#include "base/Messages.h"
#include "base/MulDiv.h"
#include "platform/CodePage.h"

namespace {

// A null SDL window, as SDL_GetKeyboardFocus gives when no window has focus, maps to NoWindow.
WindowId IdOf(SDL_Window* window) {
  return window ? SDL_GetWindowID(window) : NoWindow;
}

// Decodes from the program's text code page and re-encodes as UTF-8, which SDL and the UTF-8 X
// properties expect; text already in UTF-8 is returned unchanged.
std::string ToUtf8(const std::string& text) {
  const int codePage = TextCodePage();
  if (codePage == CP_UTF8) return text;
  return EncodeText(DecodeText(text, codePage), CP_UTF8);
}

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPointer = std::unique_ptr<Display, DisplayCloser>;

// Opens a second X connection only when SDL itself runs on the x11 driver, so on any other driver
// callers get null and use their defaults; XOpenDisplay(nullptr) follows DISPLAY, and the
// connection closes when the pointer goes out of scope.
DisplayPointer OpenX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return nullptr;
  return DisplayPointer(XOpenDisplay(nullptr));
}

// The X resource Xft.dpi, which desktops set to their logical pixels per inch.
int ReadXftDpi() {
  // Any missing step (no X11, no resource string, no Xft.dpi, a value outside 24..960) leaves 96.
  // For example "144" gives 144, while "1200" gives 96.
  DisplayPointer display = OpenX11();
  if (!display) return 96;
  const char* resources = XResourceManagerString(display.get());
  if (!resources) return 96;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  char* type = nullptr;
  XrmValue value{};
  int dpi = 96;
  if (database && XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
    const double parsed = std::atof(value.addr);
    if (parsed >= 24 && parsed <= 960) dpi = static_cast<int>(std::lround(parsed));
  }
  if (database) XrmDestroyDatabase(database);
  return dpi;
}

// Maps SDL key codes to the program's virtual keys: letters to upper-case ASCII, so SDLK_c gives
// 'A' + 2 = 'C', digits to '0'..'9', a fixed list of keys to their VK_ values, and every other key
// to 0, which TranslateKey drops.
int VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  switch (key) {
    case SDLK_BACKSPACE:
      return Keys::VK_BACK;
    case SDLK_TAB:
      return Keys::VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Keys::VK_RETURN;
    case SDLK_ESCAPE:
      return Keys::VK_ESCAPE;
    case SDLK_SPACE:
      return Keys::VK_SPACE;
    case SDLK_LEFT:
      return Keys::VK_LEFT;
    case SDLK_UP:
      return Keys::VK_UP;
    case SDLK_RIGHT:
      return Keys::VK_RIGHT;
    case SDLK_DOWN:
      return Keys::VK_DOWN;
    case SDLK_F4:
      return Keys::VK_F4;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return Keys::VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return Keys::VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
      return Keys::VK_MENU;
    default:
      return 0;
  }
}

// A modifier on either side of the keyboard sets the flag, because KMOD_SHIFT, KMOD_ALT and
// KMOD_CTRL each cover both the left and the right key.
unsigned ShiftState(std::uint16_t mod) {
  unsigned shift = 0;
  if (mod & KMOD_SHIFT) shift |= ssShift;
  if (mod & KMOD_ALT) shift |= ssAlt;
  if (mod & KMOD_CTRL) shift |= ssCtrl;
  return shift;
}

// Any button other than right or middle, the extra side buttons included, reports as the left
// button.
MouseButton ButtonOf(std::uint8_t button) {
  if (button == SDL_BUTTON_RIGHT) return MouseButton::mbRight;
  if (button == SDL_BUTTON_MIDDLE) return MouseButton::mbMiddle;
  return MouseButton::mbLeft;
}

// Tells an X11 window manager the frame a kind of window has: a normal window can be moved,
// minimised and closed, a dialog moved and closed; neither resized nor maximised.
void SetX11Decorations(SDL_Window* window, WindowKind kind) {
  // Windows not on X11 get no hints and keep SDL's default frame.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const ::Window handle = info.info.x11.window;
  constexpr long FunctionsAndDecorations = 1 | 2;
  constexpr long Move = 4, Minimize = 8, Close = 32;
  constexpr long Border = 2, Title = 8, Menu = 16, MinimizeBox = 32;
  const bool dialog = kind == WindowKind::wkDialog;
  // The five longs follow the Motif hints layout: flags saying which fields are valid, allowed
  // functions, decorations, input mode and status. Format 32 data is passed to Xlib as an array of
  // long.
  const long hints[5] = {FunctionsAndDecorations, dialog ? Move | Close : Move | Minimize | Close,
                         dialog ? Border | Title | Menu : Border | Title | Menu | MinimizeBox, 0,
                         0};
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, handle, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints), 5);
  if (dialog) {
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialogType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, handle, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialogType), 1);
  }
  // Flushes so the window manager sees the properties before the window is first mapped.
  XFlush(display);
}

struct X11Window {
  Display* Connection = nullptr;
  ::Window Handle = 0;
};

// Yields the window's Xlib connection and window handle only on the X11 subsystem; callers skip
// their X-only work when it is empty.
std::optional<X11Window> X11Of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  return X11Window{info.info.x11.display, info.info.x11.window};
}

// A request that meets a window already gone (a wake-up sent while the program closes) must
// not end the process, as Xlib's default handler would.
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

SdlPlatform::SdlPlatform() {
  // The software framebuffer is all we draw on; the default would load the GL stack.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Lets the click that focuses an inactive window also reach it as a mouse event.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Closing the last window must not post SDL_QUIT; etQuit then comes only from PostQuit,
  // PostQuitFromAnyThread or another SDL_QUIT source.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Set first: SDL keeps the handler it finds and puts it back when it closes the display.
  XSetErrorHandler(IgnoreXError);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    throw Exception(FormatMessage(Messages::SNoDisplay, {std::string(SDL_GetError())}));
  }
  // The tick event type is taken at run time, so Translate tests it before its switch, since it
  // cannot be a case label.
  Timer_.EventType = SDL_RegisterEvents(1);
  // Read once; MessageBoxFont scales by it.
  PixelsPerInch_ = ReadXftDpi();
}

SdlPlatform::~SdlPlatform() {
  // The timer goes first, so that no callback still holds &Timer_ when SDL shuts down.
  StopTimer();
  for (auto& [id, data] : Windows_) SDL_DestroyWindow(data.Handle);
  SDL_Quit();
}

SdlPlatform::WindowData* SdlPlatform::Find(WindowId window) {
  auto found = Windows_.find(window);
  return found == Windows_.end() ? nullptr : &found->second;
}

const SdlPlatform::WindowData* SdlPlatform::Find(WindowId window) const {
  auto found = Windows_.find(window);
  return found == Windows_.end() ? nullptr : &found->second;
}

// Windows.

WindowId SdlPlatform::NewWindow(WindowKind kind) {
  // Created hidden at 1x1; SetBounds and Show place and reveal it later. Dialogs stay off the task
  // bar.
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (kind == WindowKind::wkDialog) flags |= SDL_WINDOW_SKIP_TASKBAR;
  SDL_Window* handle = SDL_CreateWindow("", 0, 0, 1, 1, flags);
  if (!handle) throw EOutOfResources(Messages::SOutOfResources);
  SetX11Decorations(handle, kind);
  const WindowId id = IdOf(handle);
  // New windows start with an empty requested rectangle, which makes FollowFrame skip them until
  // SetBounds runs, and with input enabled.
  Windows_[id] = {handle, kind, {0, 0, 0, 0}, {}, true};
  return id;
}

void SdlPlatform::DestroyWindow(WindowId window) {
  WindowData* data = Find(window);
  if (!data) return;
  if (Capture_ == window) ReleaseCapture();
  SDL_DestroyWindow(data->Handle);
  Windows_.erase(window);
  // Drops queued events for the destroyed ID, so no caller receives an event for a window it no
  // longer knows.
  std::erase_if(Pending_, [window](const Event& e) { return e.Window == window; });
}

void SdlPlatform::SetCaption(WindowId window, const std::string& caption) {
  if (WindowData* data = Find(window)) SDL_SetWindowTitle(data->Handle, ToUtf8(caption).c_str());
}

void SdlPlatform::SetIcon(WindowId window, const IconPixels& icon) {
  WindowData* data = Find(window);
  if (!data || icon.Empty()) return;
  // The surface borrows the icon's rows, each Width * 4 bytes of ARGB; const_cast only satisfies
  // SDL's signature, and the surface is freed right after use.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.Argb.data()), icon.Width,
                                         icon.Height, 32, icon.Width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(data->Handle, surface);
  SDL_FreeSurface(surface);
}

// SDL places and sizes the client area; the outer bounds asked for hold once the window
// manager's frame is known.
void SdlPlatform::ApplyBounds(WindowData& data) {
  const FrameExtents& f = data.KnownFrame;
  // Example: outer {100, 50, 500, 350} with frame left 2, top 30, right 2, bottom 2 gives a
  // 396x268 client area at (102, 80). A frame wider than the request still leaves at least 1x1.
  const int width = std::max(1, data.Requested.Width() - f.Left - f.Right);
  const int height = std::max(1, data.Requested.Height() - f.Top - f.Bottom);
  SDL_SetWindowSize(data.Handle, width, height);
  SDL_SetWindowPosition(data.Handle, data.Requested.Left + f.Left, data.Requested.Top + f.Top);
}

void SdlPlatform::SetBounds(WindowId window, const TRect& outer) {
  WindowData* data = Find(window);
  if (!data) return;
  data->Requested = outer;
  // Before the window manager has framed the window the frame may read as zero; FollowFrame
  // reapplies the request once the real frame appears.
  data->KnownFrame = Frame(window);
  ApplyBounds(*data);
}

TRect SdlPlatform::Bounds(WindowId window) const {
  const WindowData* data = Find(window);
  if (!data) return {};
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(data->Handle, &x, &y);
  // The X server knows where the window is; SDL's idea lags behind a window manager's moves.
  if (std::optional<X11Window> x11 = X11Of(data->Handle)) {
    ::Window child = 0;
    // Gives the client origin in root coordinates, replacing SDL's position whenever the window is
    // on X11.
    XTranslateCoordinates(x11->Connection, x11->Handle, DefaultRootWindow(x11->Connection), 0, 0,
                          &x, &y, &child);
  }
  SDL_GetWindowSize(data->Handle, &w, &h);
  const FrameExtents f = Frame(window);
  // Grows the client rectangle by the frame, giving the outer bounds in the same Left, Top, Right,
  // Bottom form that SetBounds takes.
  return {x - f.Left, y - f.Top, x + w + f.Right, y + h + f.Bottom};
}

FrameExtents SdlPlatform::Frame(WindowId window) const {
  const WindowData* data = Find(window);
  int top = 0, left = 0, bottom = 0, right = 0;
  // Zero extents when the window is unknown or SDL cannot tell, for example before the window
  // manager has reparented it.
  if (!data || SDL_GetWindowBordersSize(data->Handle, &top, &left, &bottom, &right) != 0) {
    return {};
  }
  return {left, top, right, bottom};
}

// Reapplies the requested outer bounds only when the frame has changed since they were last
// applied, so repeated calls with a steady frame do nothing.
void SdlPlatform::FollowFrame(WindowId window) {
  WindowData* data = Find(window);
  if (!data || data->Requested.IsEmpty()) return;
  const FrameExtents frame = Frame(window);
  if (frame == data->KnownFrame) return;
  data->KnownFrame = frame;
  ApplyBounds(*data);
}

void SdlPlatform::Show(WindowId window, ShowCommand command) {
  WindowData* data = Find(window);
  if (!data) return;
  switch (command) {
    case ShowCommand::scHide:
      SDL_HideWindow(data->Handle);
      break;
    case ShowCommand::scShow:
      SDL_ShowWindow(data->Handle);
      // Showing and restoring also raise the window, so it comes up in front rather than behind
      // others.
      SDL_RaiseWindow(data->Handle);
      break;
    case ShowCommand::scMinimize:
      SDL_MinimizeWindow(data->Handle);
      break;
    case ShowCommand::scRestore:
      SDL_RestoreWindow(data->Handle);
      SDL_RaiseWindow(data->Handle);
      break;
  }
}

bool SdlPlatform::IsVisible(WindowId window) const {
  const WindowData* data = Find(window);
  return data && (SDL_GetWindowFlags(data->Handle) & SDL_WINDOW_SHOWN);
}

bool SdlPlatform::IsMinimized(WindowId window) const {
  const WindowData* data = Find(window);
  return data && (SDL_GetWindowFlags(data->Handle) & SDL_WINDOW_MINIMIZED);
}

void SdlPlatform::Activate(WindowId window) {
  if (WindowData* data = Find(window)) SDL_RaiseWindow(data->Handle);
}

WindowId SdlPlatform::ActiveWindow() const {
  return IdOf(SDL_GetKeyboardFocus());
}

void SdlPlatform::EnableInput(WindowId window, bool enabled) {
  // Only AcceptsInput reads this flag: mouse, key and text events of a disabled window are
  // dropped, while close, paint and focus events still pass.
  if (WindowData* data = Find(window)) data->Enabled = enabled;
}

bool SdlPlatform::IsInputEnabled(WindowId window) const {
  const WindowData* data = Find(window);
  return data && data->Enabled;
}

void SdlPlatform::Present(WindowId window, PixelView pixels, std::span<const TRect> dirty) {
  WindowData* data = Find(window);
  if (!data) return;
  SDL_Surface* surface = SDL_GetWindowSurface(data->Handle);
  if (!surface) return;
  // Copies only where both the program's pixels and the window surface exist. Example: 800x600
  // pixels on a 640x480 surface give limit {0, 0, 640, 480}, so dirty {600, 400, 700, 500} is cut
  // to {600, 400, 640, 480}.
  const TRect limit{0, 0, std::min(pixels.Width, surface->w), std::min(pixels.Height, surface->h)};
  std::vector<SDL_Rect> rects;
  for (const TRect& rect : dirty) {
    const TRect area = IntersectRect(rect, limit);
    if (area.IsEmpty()) continue;
    auto* target = static_cast<std::uint8_t*>(surface->pixels) + area.Top * surface->pitch +
                   area.Left * surface->format->BytesPerPixel;
    // Source rows are 32-bit XRGB with Stride counted in pixels, hence Stride * 4 bytes; SDL
    // converts them to whatever format the surface has.
    SDL_ConvertPixels(area.Width(), area.Height(), SDL_PIXELFORMAT_XRGB8888,
                      pixels.Row(area.Top) + area.Left, pixels.Stride * 4, surface->format->format,
                      target, surface->pitch);
    rects.push_back({area.Left, area.Top, area.Width(), area.Height()});
  }
  // Only rectangles actually copied are pushed to the screen, so nothing is sent when every dirty
  // rectangle fell outside.
  if (!rects.empty()) {
    SDL_UpdateWindowSurfaceRects(data->Handle, rects.data(), static_cast<int>(rects.size()));
  }
}

// Events.

bool SdlPlatform::AcceptsInput(WindowId window) const {
  const WindowData* data = Find(window);
  return data && data->Enabled;
}

void SdlPlatform::Translate(const SDL_Event& sdl) {
  // Every event gives each window a chance to follow a changed frame, since the window manager may
  // change it without an event SDL reports.
  for (const auto& entry : Windows_) FollowFrame(entry.first);
  if (sdl.type == Timer_.EventType) {
    // A tick pushed before the last StopTimer carries an old generation and is dropped, as is any
    // tick arriving while no timer runs. Clearing Pending lets the callback post the next tick.
    if (sdl.user.code != Timer_.Generation.load() || TimerId_ == 0) return;
    Timer_.Pending = false;
    Event event;
    event.Type = EventType::etTimer;
    Pending_.push_back(event);
    return;
  }
  switch (sdl.type) {
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(sdl);
      break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      TranslateMouse(sdl);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKey(sdl);
      break;
    case SDL_TEXTINPUT:
      TranslateText(sdl);
      break;
    case SDL_QUIT: {
      Event event;
      event.Type = EventType::etQuit;
      Pending_.push_back(event);
      break;
    }
    default:
      break;
  }
}

void SdlPlatform::TranslateWindowEvent(const SDL_Event& sdl) {
  Event event;
  event.Window = sdl.window.windowID;
  // Events for IDs not in Windows_, such as a window destroyed with events still in SDL's queue,
  // are ignored.
  if (!Find(event.Window)) return;
  switch (sdl.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      event.Type = EventType::etClose;
      break;
    case SDL_WINDOWEVENT_EXPOSED: {
      FollowFrame(event.Window);
      event.Type = EventType::etPaint;
      // Exposure repaints the whole client area, since SDL reports no exposed region.
      const TPoint size = ClientSize(*this, event.Window);
      event.Area = {0, 0, size.X, size.Y};
      break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      event.Type = EventType::etResize;
      event.Size = {sdl.window.data1, sdl.window.data2};
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      event.Type = EventType::etActivate;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      event.Type = EventType::etDeactivate;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      event.Type = EventType::etMinimize;
      break;
    case SDL_WINDOWEVENT_RESTORED:
      event.Type = EventType::etRestore;
      break;
    case SDL_WINDOWEVENT_SHOWN:
    // Showing and moving produce no event of their own; they only let the window follow a newly
    // known frame.
    case SDL_WINDOWEVENT_MOVED:
      FollowFrame(event.Window);
      return;
    default:
      return;
  }
  Pending_.push_back(event);
}

void SdlPlatform::TranslateMouse(const SDL_Event& sdl) {
  Event event;
  WindowId window = sdl.type == SDL_MOUSEMOTION ? sdl.motion.windowID : sdl.button.windowID;
  TPoint position = sdl.type == SDL_MOUSEMOTION ? TPoint{sdl.motion.x, sdl.motion.y}
                                                : TPoint{sdl.button.x, sdl.button.y};
  // With capture set, events reported for another window or for none are redirected to the
  // captured window, and the position is read afresh from the cursor and converted to its client
  // coordinates.
  if (Capture_ != NoWindow && window != Capture_) {
    position = ScreenToClient(*this, Capture_, CursorPos());
    window = Capture_;
  }
  if (!AcceptsInput(window)) return;
  event.Window = window;
  event.Position = position;
  event.Shift = ShiftState(SDL_GetModState());
  if (sdl.type == SDL_MOUSEMOTION) {
    event.Type = EventType::etMouseMove;
  } else {
    event.Type = sdl.type == SDL_MOUSEBUTTONDOWN ? EventType::etMouseDown : EventType::etMouseUp;
    event.Button = ButtonOf(sdl.button.button);
  }
  Pending_.push_back(event);
}

void SdlPlatform::TranslateKey(const SDL_Event& sdl) {
  if (!AcceptsInput(sdl.key.windowID)) return;
  Event event;
  event.Type = sdl.type == SDL_KEYDOWN ? EventType::etKeyDown : EventType::etKeyUp;
  event.Window = sdl.key.windowID;
  event.Key = VirtualKey(sdl.key.keysym.sym);
  event.Shift = ShiftState(sdl.key.keysym.mod);
  // Keys VirtualKey does not know give 0 and are not queued; typed characters reach the program
  // through TranslateText instead.
  if (event.Key != 0) Pending_.push_back(event);
}

void SdlPlatform::TranslateText(const SDL_Event& sdl) {
  if (!AcceptsInput(sdl.text.windowID)) return;
  // Each code point becomes its own etChar event, so one SDL text event for "é", two UTF-8 bytes,
  // yields a single event, with Text re-encoded in the program's code page.
  const std::u32string chars = DecodeText(sdl.text.text, CP_UTF8);
  for (char32_t c : chars) {
    Event event;
    event.Type = EventType::etChar;
    event.Window = sdl.text.windowID;
    event.Char = c;
    event.Text = EncodeText(std::u32string(1, c), TextCodePage());
    event.Shift = ShiftState(SDL_GetModState());
    Pending_.push_back(event);
  }
}

bool SdlPlatform::PeekEvent(Event& event) {
  SDL_Event sdl;
  while (Pending_.empty() && SDL_PollEvent(&sdl)) Translate(sdl);
  if (Pending_.empty()) return false;
  event = std::move(Pending_.front());
  Pending_.pop_front();
  return true;
}

void SdlPlatform::WaitEvent() {
  SDL_Event sdl;
  while (Pending_.empty() && SDL_WaitEvent(&sdl)) Translate(sdl);
}

bool SdlPlatform::WaitEventFor(int ms) {
  SDL_Event sdl;
  // The deadline is fixed once, and each wait uses only the time left: with ms = 50 and an ignored
  // event after 20 ms, the next wait lasts 30 ms. A negative ms counts as 0.
  const std::uint64_t until = SDL_GetTicks64() + static_cast<std::uint64_t>(std::max(0, ms));
  while (Pending_.empty()) {
    const std::uint64_t now = SDL_GetTicks64();
    if (now >= until || !SDL_WaitEventTimeout(&sdl, static_cast<int>(until - now))) break;
    Translate(sdl);
  }
  return !Pending_.empty();
}

void SdlPlatform::PostQuit() {
  // Unlike PostQuitFromAnyThread, this writes Pending_ directly, so the next read returns it
  // without passing through SDL.
  Event event;
  event.Type = EventType::etQuit;
  Pending_.push_back(event);
}

// SDL's own queue is the one that other threads may post to.
void SdlPlatform::PostQuitFromAnyThread() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

// Timer.

bool SdlPlatform::StartTimer(int intervalMs) {
  // Starting again always replaces the previous timer, and its generation bump voids ticks that
  // timer already queued.
  StopTimer();
  if (intervalMs <= 0) return false;
  TimerId_ = SDL_AddTimer(
      static_cast<Uint32>(intervalMs),
      [](Uint32 interval, void* param) -> Uint32 {
        auto* timer = static_cast<TimerState*>(param);
        // Runs on SDL's timer thread. Pending allows at most one undelivered tick, so a slow event
        // loop sees ticks merged rather than piled up.
        if (!timer->Pending.exchange(true)) {
          SDL_Event tick{};
          tick.type = timer->EventType;
          tick.user.code = timer->Generation.load();
          SDL_PushEvent(&tick);
        }
        // Returning the interval keeps the timer repeating.
        return interval;
      },
      &Timer_);
  return TimerId_ != 0;
}

void SdlPlatform::StopTimer() {
  if (TimerId_ != 0) SDL_RemoveTimer(TimerId_);
  TimerId_ = 0;
  // Ticks already inside SDL's queue now carry an old generation and are dropped by Translate;
  // those already translated are removed from Pending_ below.
  ++Timer_.Generation;
  Timer_.Pending = false;
  std::erase_if(Pending_, [](const Event& e) { return e.Type == EventType::etTimer; });
}

std::uint64_t SdlPlatform::TickCount() const {
  return SDL_GetTicks64();
}

// Mouse and screen.

void SdlPlatform::SetCapture(WindowId window) {
  Capture_ = window;
  // Lets mouse events keep arriving while the pointer is outside the program's windows.
  SDL_CaptureMouse(SDL_TRUE);
}

void SdlPlatform::ReleaseCapture() {
  Capture_ = NoWindow;
  SDL_CaptureMouse(SDL_FALSE);
}

// Asked of the X server: SDL's global position is a cache refreshed by raw input events,
// which pointers driven by other programs (XTEST) need not produce.
TPoint SdlPlatform::CursorPos() const {
  int x = 0, y = 0;
  // Only the first window's X connection is asked, since any one reaches the same root. Without
  // windows, off X11, or when the query fails, SDL's global state is used.
  for (const auto& entry : Windows_) {
    std::optional<X11Window> x11 = X11Of(entry.second.Handle);
    if (!x11) break;
    ::Window root = 0, child = 0;
    int windowX = 0, windowY = 0;
    unsigned mask = 0;
    if (XQueryPointer(x11->Connection, DefaultRootWindow(x11->Connection), &root, &child, &x, &y,
                      &windowX, &windowY, &mask))
      return {x, y};
    break;
  }
  SDL_GetGlobalMouseState(&x, &y);
  return {x, y};
}

void SdlPlatform::WarpCursor(TPoint screen) {
  SDL_WarpMouseGlobal(screen.X, screen.Y);
}

WindowId SdlPlatform::WindowAt(TPoint screen) const {
  // The window under the mouse is tried first; the rest are searched in Windows_'s iteration
  // order, not by stacking, skipping hidden and minimised ones.
  const WindowId focus = IdOf(SDL_GetMouseFocus());
  if (focus != NoWindow && Bounds(focus).Contains(screen)) return focus;
  for (const auto& [id, data] : Windows_) {
    if (IsVisible(id) && !IsMinimized(id) && Bounds(id).Contains(screen)) return id;
  }
  return NoWindow;
}

std::vector<TRect> SdlPlatform::Monitors() const {
  std::vector<TRect> monitors;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect r;
    // Displays whose bounds SDL cannot give are left out; ::Bounds is the global helper, not the
    // member.
    if (SDL_GetDisplayBounds(i, &r) == 0) monitors.push_back(::Bounds(r.x, r.y, r.w, r.h));
  }
  return monitors;
}

std::string SdlPlatform::ExecutablePath() const {
  std::string path(4096, '\0');
  // readlink writes no terminating NUL, so the string is cut to the length it returns; on failure
  // the path is empty.
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0) return {};
  path.resize(static_cast<std::size_t>(length));
  return path;
}

// The desktop publishes no message font here; its sans-serif face at 9 points stands in.
std::optional<FontDescription> SdlPlatform::MessageBoxFont() const {
  FontDescription font;
  // Converts 9 points to pixels at the desktop's density, then negates: at 96 pixels per inch
  // MulDiv(9, 96, 72) is 12, so Height is -12.
  font.Height = -MulDiv(9, PixelsPerInch_, 72);
  font.Face = "sans-serif";
  return font;
}

void SdlPlatform::ShowErrorBox(WindowId owner, const std::string& caption,
                               const std::string& text) {
  const WindowData* data = Find(owner);
  // An unknown owner leaves the box without a parent window.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, ToUtf8(caption).c_str(), ToUtf8(text).c_str(),
                           data ? data->Handle : nullptr);
}

// A task bar lists the window under its icon name, both the old text property and the
// UTF-8 one of newer window managers.
void SdlPlatform::SetTaskbarTitle(WindowId window, const std::string& title) {
  const WindowData* data = Find(window);
  if (!data) return;
  std::optional<X11Window> x11 = X11Of(data->Handle);
  if (!x11) return;
  // Not const: the text-list call below takes char*.
  std::string utf8 = ToUtf8(title);
  const Atom name = XInternAtom(x11->Connection, "_NET_WM_ICON_NAME", False);
  const Atom type = XInternAtom(x11->Connection, "UTF8_STRING", False);
  XChangeProperty(x11->Connection, x11->Handle, name, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()),
                  static_cast<int>(utf8.size()));
  char* list[] = {utf8.data()};
  XTextProperty property;
  // The old WM_ICON_NAME is set only when Xlib can convert the text, and the buffer it allocates
  // is freed with XFree.
  if (Xutf8TextListToTextProperty(x11->Connection, list, 1, XStdICCTextStyle, &property) ==
      Success) {
    XSetWMIconName(x11->Connection, x11->Handle, &property);
    XFree(property.value);
  }
  XFlush(x11->Connection);
}

// Transient for its owner: the window manager keeps it above the owner and lists only the
// owner in the task bar.
void SdlPlatform::SetOwner(WindowId window, WindowId owner) {
  const WindowData* data = Find(window);
  const WindowData* ownerData = Find(owner);
  if (!data) return;
  std::optional<X11Window> x11 = X11Of(data->Handle);
  if (!x11) return;
  // A missing owner, or one not on X11, removes the transient hint instead of setting it.
  std::optional<X11Window> ownerX11 = ownerData ? X11Of(ownerData->Handle) : std::nullopt;
  if (ownerX11) {
    XSetTransientForHint(x11->Connection, x11->Handle, ownerX11->Handle);
  } else {
    XDeleteProperty(x11->Connection, x11->Handle, XA_WM_TRANSIENT_FOR);
  }
  XFlush(x11->Connection);
}

std::vector<std::uint32_t> SdlPlatform::GrabScreen(const TRect& area) const {
  // Uses a connection of its own, closed on return; an empty area or no X11 gives an empty result.
  DisplayPointer display = OpenX11();
  if (!display || area.IsEmpty()) return {};
  XImage* image = XGetImage(display.get(), DefaultRootWindow(display.get()), area.Left, area.Top,
                            static_cast<unsigned>(area.Width()),
                            static_cast<unsigned>(area.Height()), AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(area.Width()) * area.Height());
  for (int y = 0; y < area.Height(); ++y) {
    for (int x = 0; x < area.Width(); ++x) {
      // Row-major, Width * Height entries; each pixel keeps only its low 24 bits.
      pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return pixels;
}
