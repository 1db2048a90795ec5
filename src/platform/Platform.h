#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Geometry.h"
#include "platform/Accessible.h"
#include "platform/HostServices.h"
#include "platform/MouseButton.h"
#include "platform/PixelView.h"
#include "platform/PlatformFont.h"

// Everything the core asks of the system: windows with their event queue, timers, capture,
// cursor and screen metrics; fonts, code pages, files and the desktop's "open"; the system's
// termination request. Backends implement it (the real desktop, and a headless one for
// tests); only the program entry, the tools and the tests name one. Text handed to the
// platform (captions, message boxes) is 8-bit text in the process's text encoding
// (CodePage.h).

using WindowId = std::uint32_t;  // 0: no window
inline constexpr WindowId NoWindow = 0;

// How long a watched folder stays quiet before its change is reported.
inline constexpr int FileSettleMs = 100;

enum class WindowKind {
  Normal,  // fixed frame, caption, icon, minimise box, no maximise or resize
  Dialog,  // fixed frame, caption, close box only
  Popup,   // no frame, above the others, never active, no task-bar entry (a tooltip)
};

// The desktop's look and timing of tooltips.
struct TooltipStyle {
  std::uint32_t BackgroundRgb = 0xFFFFE1;  // 0xRRGGBB
  std::uint32_t TextRgb = 0x000000;
  // None: the message-box font, else the default font.
  std::optional<FontDescription> Font;
  // How long the pointer rests before the tooltip shows.
  int HoverMs = 500;
};

// Key codes of the desktop's virtual-key numbering: letters and digits are their upper-case
// ASCII codes.
namespace Keys {
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_F4 = 0x73;
}  // namespace Keys

// Modifier bits of keyboard and mouse events.
inline constexpr unsigned ssShift = 1;
inline constexpr unsigned ssAlt = 2;
inline constexpr unsigned ssCtrl = 4;

enum class EventType {
  MouseMove,    // Position in client coordinates
  MouseDown,    // Button, Position
  MouseUp,      // Button, Position
  KeyDown,      // Key, Shift, Repeat
  KeyUp,        // Key, Shift
  Char,         // Char (a code point) and Text (the same character in the text encoding), Shift
  Close,        // the user asked to close the window (close box, close key)
  Paint,        // Area of the client needs presenting again
  Resize,       // the client area now has Size
  Activate,     // the window became the active one
  Deactivate,   // the window stopped being the active one
  Minimize,     // the user minimised the window
  Restore,      // the user restored it
  Timer,        // the periodic timer ticked (no window)
  Quit,         // PostQuit was called (no window)
  FileChange,   // a watched file changed on disc (no window)
  CaptureLost,  // the system took the mouse capture from the window (another window took
                // it, a box or a cancelled mode); the window holds it no longer
  Density,      // the window's screen density changed to Key pixels per inch (it moved to
                // another monitor); Area: the outer bounds the system suggests for it
  AccessibleAction,  // a screen reader asked for the default action of the window's
                     // accessible child number Key
};

struct Event {
  EventType Type = EventType::Quit;
  WindowId Window = NoWindow;
  TPoint Position;
  TMouseButton Button = mbLeft;
  int Key = 0;
  unsigned Shift = 0;
  // A key-down that the key's auto-repeat made while it is held.
  bool Repeat = false;
  char32_t Char = 0;
  std::string Text;
  TRect Area;
  TPoint Size;
};

// Outer minus client, per side.
struct FrameExtents {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

// ShowInactive shows a window without taking the focus from the one that has it.
enum class ShowCommand { Hide, Show, Minimize, Restore, ShowInactive };

// Whether this process is the one launcher of a menu folder, or another one already is.
enum class InstanceClaim { First, Running };

// The pointer's shapes a window may ask for: the arrow, a move, and a resize along one axis or
// one diagonal.
enum class PointerShape { Arrow, Move, SizeWestEast, SizeNorthSouth, SizeNorthWest, SizeNorthEast };

// An icon as straight 0xAARRGGBB pixels, rows top down.
struct IconPixels {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Argb;
  bool Empty() const { return Width <= 0 || Height <= 0; }
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The platform the process runs on; set once by the program entry or by a test.
  static Platform& Current();
  static bool HasCurrent();
  static void SetCurrent(Platform* platform);

  // The host system's services that come with the windows: fonts, code pages, files, the
  // desktop's "open", the executable's path.
  virtual HostServices& Host() = 0;
  virtual const HostServices& Host() const = 0;

  // Windows are created hidden, at (0, 0) with no size. Bounds are outer bounds (frame and
  // title bar included) in screen coordinates; the client area is the bounds less the frame.
  virtual WindowId NewWindow(WindowKind kind) = 0;
  virtual void DestroyWindow(WindowId window) = 0;
  virtual void SetCaption(WindowId window, const std::string& caption) = 0;
  virtual void SetIcon(WindowId window, const IconPixels& icon) = 0;
  virtual void SetBounds(WindowId window, const TRect& outer) = 0;
  virtual TRect Bounds(WindowId window) const = 0;
  virtual FrameExtents Frame(WindowId window) const = 0;
  virtual void Show(WindowId window, ShowCommand command) = 0;
  virtual bool IsVisible(WindowId window) const = 0;
  virtual bool IsMinimized(WindowId window) const = 0;
  virtual void Activate(WindowId window) = 0;
  virtual WindowId ActiveWindow() const = 0;
  // A disabled window gets no mouse or keyboard input.
  virtual void EnableInput(WindowId window, bool enabled) = 0;
  virtual bool IsInputEnabled(WindowId window) const = 0;
  // Puts the parts of pixels (the client area's picture) named by dirty on the screen.
  virtual void Present(WindowId window, PixelView pixels, std::span<const TRect> dirty) = 0;
  // The window's own picture of size pixels, which Present shows without copying it; empty
  // where the platform keeps none (the caller then keeps its own). Pixels inside both the old
  // and the new size keep their value. The view holds until the next call for the window;
  // the call returns once the screen has taken what was presented before, so the caller may
  // draw.
  virtual PixelView WindowPixels(WindowId /*window*/, TPoint /*size*/) { return {}; }
  // False while what is presented to the window cannot reach the screen (not mapped yet):
  // painting it then is wasted, and a Paint event follows once it can.
  virtual bool ShowsPicture(WindowId /*window*/) const { return true; }

  // Takes the next event without waiting; false when there is none.
  virtual bool PeekEvent(Event& event) = 0;
  // Returns once an event is waiting.
  virtual void WaitEvent() = 0;
  virtual void PostQuit() = 0;
  // True once after the system asked the program to end (SIGTERM on POSIX). Such a request
  // also wakes WaitEvent and queues a Quit event.
  virtual bool TakeTerminationRequest() = 0;

  // The one periodic timer: ticks arrive as Timer events, a tick not yet taken is not
  // repeated. Starting it again restarts the period. False when the platform refuses.
  virtual bool StartTimer(int intervalMs) = 0;
  virtual void StopTimer() = 0;
  // Milliseconds since an arbitrary start.
  virtual std::uint64_t TickCount() const = 0;

  // Watches files on disc: when one of them is written, replaced, created or removed, an
  // FileChange event follows once its folder has been quiet for FileSettleMs, so that a
  // file being written is read whole. A change not yet taken is not queued twice. The list
  // replaces the one before; an empty one stops watching. False when the platform cannot.
  virtual bool WatchFiles(const std::vector<std::string>& /*paths*/) { return false; }

  // While a window holds the capture it gets every mouse event, wherever the cursor is.
  virtual void SetCapture(WindowId window) = 0;
  virtual void ReleaseCapture() = 0;
  virtual WindowId CaptureWindow() const = 0;
  virtual TPoint CursorPos() const = 0;
  // The pointer's shape while it is over the window's client area (the arrow until asked);
  // a backend without shapes keeps the arrow.
  virtual void SetPointerShape(WindowId /*window*/, PointerShape /*shape*/) {}
  // The program's window under a screen point; NoWindow when there is none.
  virtual WindowId WindowAt(TPoint screen) const = 0;

  // The primary screen first.
  virtual std::vector<TRect> Monitors() const = 0;
  TRect ScreenBounds() const;
  // The primary screen less the desktop's own bars (task bar, panels), where they are known.
  virtual TRect WorkArea() const { return ScreenBounds(); }
  // The room for windows on the monitor that holds most of area (the nearest one when none
  // does): where a window moved onto that monitor has to fit.
  virtual TRect WorkAreaAt(const TRect& /*area*/) const { return WorkArea(); }
  // Logical pixels per inch, vertical.
  virtual int PixelsPerInch() const = 0;

  // The desktop's message font; none where the platform has no such setting.
  virtual std::optional<FontDescription> MessageBoxFont() const = 0;
  // Classic light yellow, black text, the message font, half a second, unless the platform
  // has the desktop's own.
  virtual TooltipStyle Tooltip() const { return {.Font = MessageBoxFont()}; }
  // Whether the system has a standard message box that ShowErrorBox shows; where it has
  // none, the application draws its own.
  virtual bool HasStandardErrorBox() const { return false; }
  // The standard message box with an OK button and the error icon; returns once closed.
  virtual void ShowErrorBox(WindowId owner, const std::string& caption,
                            const std::string& text) = 0;

  // The program's one task-bar entry is carried by window; title is its text (on X11 the
  // window's icon name). Nothing where the platform shows the caption there.
  virtual void SetTaskbarTitle(WindowId /*window*/, const std::string& /*title*/) {}
  // The window belongs to owner: it stays above it and gets no task-bar entry of its own.
  virtual void SetOwner(WindowId /*window*/, WindowId /*owner*/) {}

  // The keyboard focus inside window moved to its child number child (a menu entry), or to
  // none (-1): where the system has screen readers, the place to tell them.
  virtual void FocusMoved(WindowId /*window*/, int /*child*/) {}
  // What window shows to screen readers, for as long as link is connected; the system's
  // readers ask the window from now on. A reader's request for an action comes back as an
  // AccessibleAction event.
  virtual void SetAccessible(WindowId /*window*/, AccessibleLinkPtr /*link*/) {}

  // One launcher per menu folder: a lock named by a hash of the folder's resolved path, held
  // until the process ends (a crash included). First where the lock cannot be had at all, so
  // that a menu always opens.
  virtual InstanceClaim ClaimInstance(const std::string& /*folder*/) {
    return InstanceClaim::First;
  }
  // The window a later start of the same folder brings to the front.
  virtual void PublishInstanceWindow(WindowId /*window*/) {}
  // Brings the window of the launcher that holds the folder to the front, the way the
  // desktop expects a newly started program to hand over; nothing else crosses between the
  // two. False when it has no window yet (it is still starting and shows itself).
  virtual bool ActivateRunningInstance() { return false; }
  // Lets the folder go before this launcher ends: one that could not start (its error report
  // waiting for a click) must not turn the next start away with nothing on the screen.
  virtual void ReleaseInstance() {}
};

// Makes a platform the current one for the scope's life, then restores the one before.
class CurrentPlatformScope {
 public:
  explicit CurrentPlatformScope(Platform& platform)
      : Previous_(Platform::HasCurrent() ? &Platform::Current() : nullptr) {
    Platform::SetCurrent(&platform);
  }
  ~CurrentPlatformScope() { Platform::SetCurrent(Previous_); }
  CurrentPlatformScope(const CurrentPlatformScope&) = delete;
  CurrentPlatformScope& operator=(const CurrentPlatformScope&) = delete;

 private:
  Platform* Previous_;
};

// Client coordinates of a window <-> screen coordinates.
TPoint ClientToScreen(const Platform& platform, WindowId window, TPoint client);
TPoint ScreenToClient(const Platform& platform, WindowId window, TPoint screen);
TPoint ClientSize(const Platform& platform, WindowId window);
