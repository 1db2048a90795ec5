#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/BackendPlatform.h"
#include "platform/posix/FileWatch.h"
#include "platform/posix/InstanceLock.h"
#include "platform/posix/TerminationWatch.h"
#include "platform/x11/AtspiBridge.h"
#include "platform/x11/X11Atoms.h"

class X11Image;
class X11InputMethod;

struct X11WindowData : WindowRecord {
  ::Window Handle = 0;
  TRect Outer;  // as asked for, then as the server reports it
  FrameExtents Frame;
  TPoint ClientSize{1, 1};
  TPoint FixedSize{1, 1};     // as asked for; what the server says never grows the window past it
  TPoint ReportedSize{0, 0};  // the client size the core last heard of
  bool Shown = false;
  bool Mapped = false;
  bool Minimized = false;
  bool Reparented = false;
  bool ActivateWhenMapped = false;
  // The latest move and resize we asked for, until the server reports it.
  std::uint64_t AskedAt = 0;
  bool PositionAsked = false;
  bool SizeAsked = false;
  TRect Exposed;
  std::unique_ptr<X11Image> Image;
  // For screen readers: the caption in UTF-8, the order the window was made in and its tree.
  std::string Caption;
  std::uint64_t Made = 0;
  AccessibleLinkPtr Accessible;
};

// The real platform on Linux: Xlib windows with ICCCM and EWMH hints, pictures presented
// through XShm by dirty rectangles, monitors from XRandR, typed text through an input
// method, and a loop that sleeps in poll on the connection, the timer's deadline, watched files and
// a wake descriptor. The POSIX system's services beside it. One per process; creating it opens the
// display and takes over SIGTERM. Screen readers reach the windows' accessible trees through
// the accessibility bus, joined once the first frame is shown.
class X11Platform final : public BackendPlatform<X11WindowData>, private AtspiHost {
 public:
  // Throws Exception when no X server can be reached.
  X11Platform();
  ~X11Platform() override;
  X11Platform(const X11Platform&) = delete;
  X11Platform& operator=(const X11Platform&) = delete;

  // The screen's pixels as they are now (0x00RRGGBB, row after row); empty where the area
  // cannot be read.
  std::vector<std::uint32_t> GrabScreen(const TRect& area) const;
  // WaitEvent with a limit; false when nothing arrived in time.
  bool WaitEventFor(int ms);
  // Moves the cursor, as the user would.
  void WarpCursor(TPoint screen);
  // Bytes of pixel memory the server-side pictures of the windows hold.
  std::size_t PresentBytes() const;

  WindowId NewWindow(WindowKind kind) override;
  void DestroyWindow(WindowId window) override;
  void SetCaption(WindowId window, const std::string& caption) override;
  void SetIcon(WindowId window, const IconPixels& icon) override;
  void SetBounds(WindowId window, const TRect& outer) override;
  TRect Bounds(WindowId window) const override;
  FrameExtents Frame(WindowId window) const override;
  void Show(WindowId window, ShowCommand command) override;
  bool IsVisible(WindowId window) const override;
  bool IsMinimized(WindowId window) const override;
  void Activate(WindowId window) override;
  WindowId ActiveWindow() const override { return Active_; }
  void Present(WindowId window, PixelView pixels, std::span<const TRect> dirty) override;
  PixelView WindowPixels(WindowId window, TPoint size) override;
  bool ShowsPicture(WindowId window) const override;
  void WaitEvent() override;
  bool StartTimer(int intervalMs) override;
  void StopTimer() override;
  std::uint64_t TickCount() const override;
  bool WatchFiles(const std::vector<std::string>& paths) override;
  TPoint CursorPos() const override;
  WindowId WindowAt(TPoint screen) const override;
  std::vector<TRect> Monitors() const override;
  TRect WorkArea() const override;
  int PixelsPerInch() const override { return PixelsPerInch_; }
  std::optional<FontDescription> MessageBoxFont() const override;
  void ShowErrorBox(WindowId owner, const std::string& caption, const std::string& text) override;
  void SetTaskbarTitle(WindowId window, const std::string& title) override;
  void SetOwner(WindowId window, WindowId owner) override;
  void SetPointerShape(WindowId window, PointerShape shape) override;
  void FocusMoved(WindowId window, int child) override;
  void SetAccessible(WindowId window, AccessibleLinkPtr link) override;
  InstanceClaim ClaimInstance(const std::string& folder) override;
  void PublishInstanceWindow(WindowId window) override;
  bool ActivateRunningInstance() override;
  void ReleaseInstance() override { InstanceLock_.reset(); }

 protected:
  void GrabPointer(const X11WindowData& data) override;
  void UngrabPointer() override;

 private:
  using WindowData = X11WindowData;

  // AtspiHost.
  std::vector<WindowId> AccessibleWindows() const override;
  std::optional<WindowView> ViewOf(WindowId window) const override;
  void RequestAction(WindowId window, int child) override;
  bool IsReadable(const WindowData& data) const;

  // PostQuit for another thread: only an eventfd write, and it wakes the poll.
  void PostQuitFromAnyThread();
  WindowData* FindHandle(::Window handle);
  void ApplyBounds(WindowData& data);
  void ReadFrame(WindowData& data);
  void ReadWmState(WindowData& data);
  void ReportSize(WindowData& data);
  void FocusNow(WindowData& data);

  // The loop.
  void Gather() override;
  void UseUserLocaleForTyping();
  bool WaitFor(int timeoutMs);
  int MsToNextTick() const;
  void QueueTimerTick();
  int MsToNextWake() const;
  void TakeWakeRequests();

  // Translation of X events.
  void Translate(XEvent& x);
  void TranslateConfigure(WindowData& data, const XConfigureEvent& x);
  std::optional<TPoint> ReportedCorner(const WindowData& data, const XConfigureEvent& x) const;
  void TranslateProperty(WindowData& data, const XPropertyEvent& x);
  void TranslateFocus(WindowData& data, const XFocusChangeEvent& x);
  void TranslateClientMessage(WindowData& data, const XClientMessageEvent& x);
  void TranslateButton(WindowData& data, const XButtonEvent& x);
  void TranslateMotion(WindowData& data, const XMotionEvent& x);
  void TranslateKey(WindowData& data, XKeyEvent& x);
  bool IsAutoRepeatRelease(const XKeyEvent& x);
  bool RouteMouse(WindowData*& data, TPoint& position, TPoint root);

  Display* Display_ = nullptr;
  X11Atoms Atoms_;
  // The pointer shapes asked for so far, made once each.
  std::map<PointerShape, unsigned long> Cursors_;
  int WakeFd_ = -1;
  WindowId Active_ = NoWindow;
  WindowId PointerWindow_ = NoWindow;
  int PixelsPerInch_ = 96;
  std::string StartupId_;
  std::unique_ptr<X11InputMethod> InputMethod_;
  // The key whose next press is its auto-repeat; 0 when none.
  unsigned RepeatingKeycode_ = 0;
  bool Presented_ = false;
  // The one timer's next deadline.
  int TimerInterval_ = 0;
  std::uint64_t NextTick_ = 0;
  posix::FileWatch Files_;
  std::thread FontWarmUp_;
  AtspiBridge Atspi_{*this};
  bool AtspiStarted_ = false;
  std::uint64_t WindowsMade_ = 0;
  // The lock of the menu folder this launcher shows, and its name.
  std::unique_ptr<posix::InstanceLock> InstanceLock_;
  std::string InstanceName_;
  // Stopped and joined first when the platform goes: its thread writes to WakeFd_.
  std::unique_ptr<posix::TerminationWatch> Termination_;
};
