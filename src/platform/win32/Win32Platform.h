#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/BackendPlatform.h"
#include "platform/win32/FolderWatch.h"
#include "platform/win32/Win32Events.h"
#include "platform/win32/Win32Instance.h"
#include "platform/win32/Win32Taskbar.h"

// The system's handle types, without its headers (their macros would rename our names).
struct HWND__;
struct HICON__;
struct HINSTANCE__;

struct Win32WindowData : WindowRecord {
  HWND__* Handle = nullptr;
  HICON__* Icon = nullptr;
  // The pixels the icon was made from: the same picture given again is not made again.
  IconPixels IconSource;
  // Until the window is first shown its place is only kept here: under Wine each move of a
  // window is a round trip to the window system and a resize message (and event) of its own.
  // Measuring the window places it first, so a const query may too.
  mutable std::optional<TRect> PendingBounds;
  bool EverShown = false;
  // The client picture as last presented, repainted from here whenever the system asks; the
  // core draws into it in place (WindowPixels).
  std::vector<std::uint32_t> Shown;
  int ShownWidth = 0;
  int ShownHeight = 0;
  // What screen readers are shown of the window's client area.
  AccessibleLinkPtr Accessible;
  PointerShape Cursor = PointerShape::Arrow;
};

// The Windows platform: Win32 windows and messages, presented with SetDIBitsToDevice, watched
// files through change notifications, over the system's own services (Win32Host). One per process,
// on the thread that made it.
class Win32Platform final : public BackendPlatform<Win32WindowData> {
 public:
  // Throws Exception when the window class cannot be registered.
  Win32Platform();
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  // For tests: WaitEvent with a limit (false when nothing arrived in time), the cursor moved
  // as a user would, what a window's client area shows (0x00RRGGBB, row after row), a
  // window's handle.
  bool WaitEventFor(int ms);
  void WarpCursor(TPoint screen);
  std::vector<std::uint32_t> GrabClient(WindowId window, const TRect& area) const;
  HWND__* HandleOf(WindowId window) const;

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
  WindowId ActiveWindow() const override;
  void EnableInput(WindowId window, bool enabled) override;
  void Present(WindowId window, PixelView pixels, std::span<const TRect> dirty) override;
  PixelView WindowPixels(WindowId window, TPoint size) override;
  void WaitEvent() override;
  bool StartTimer(int intervalMs) override;
  void StopTimer() override;
  std::uint64_t TickCount() const override;
  bool WatchFiles(const std::vector<std::string>& paths) override;
  TPoint CursorPos() const override;
  WindowId WindowAt(TPoint screen) const override;
  std::vector<TRect> Monitors() const override;
  TRect WorkArea() const override;
  TRect WorkAreaAt(const TRect& area) const override;
  int PixelsPerInch() const override { return PixelsPerInch_; }
  std::optional<FontDescription> MessageBoxFont() const override;
  TooltipStyle Tooltip() const override;
  bool HasStandardErrorBox() const override { return true; }
  void ShowErrorBox(WindowId owner, const std::string& caption, const std::string& text) override;
  void SetOwner(WindowId window, WindowId owner) override;
  void SetPointerShape(WindowId window, PointerShape shape) override;
  void SetTaskbarTitle(WindowId window, const std::string& title) override;
  void FocusMoved(WindowId window, int child) override;
  void SetAccessible(WindowId window, AccessibleLinkPtr link) override;
  InstanceClaim ClaimInstance(const std::string& folder) override {
    return MenuInstance_.Claim(folder);
  }
  void PublishInstanceWindow(WindowId window) override { MenuInstance_.Publish(HandleOf(window)); }
  bool ActivateRunningInstance() override { return MenuInstance_.ActivateRunning(); }
  void ReleaseInstance() override { MenuInstance_.Release(); }

  // For the window procedures: a message of one of our windows, of the queue window. False
  // when the system's default handling is to follow.
  bool HandleMessage(HWND__* hwnd, unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                     std::intptr_t& result);
  void HandleQueueMessage(unsigned message, std::uintptr_t wParam);

 protected:
  void GrabPointer(const Win32WindowData& window) override;
  void UngrabPointer() override;

 private:
  void Paint(WindowId window, HWND__* hwnd);
  // The queue window, made when first needed; false when it cannot be.
  bool MakeQueue();
  // Moves a window that has not been shown yet to its kept place.
  void PlacePending(const Win32WindowData& data) const;
  // The outer size the system gives a window asked for this one.
  TRect WithinTrackingSize(const Win32WindowData& data, const TRect& outer) const;
  void AnnounceFocus(WindowId window);
  void AnnounceDialog(WindowId window);
  // Sets the window's own pointer shape where the system asks for one over its client area.
  bool SetClientCursor(WindowId window, unsigned hitTest);
  WindowId IdOf(HWND__* hwnd) const;
  std::vector<WindowId> WindowIds() const;
  // Sleeps until a message, a watched folder's change or a settled file change; timeoutMs -1
  // waits without limit. False when nothing arrived in time.
  bool WaitFor(int timeoutMs);
  void Gather() override;
  // Queues FileChange once the watched folders' changes have settled.
  void SettleFiles();

  HINSTANCE__* Instance_ = nullptr;
  HWND__* Queue_ = nullptr;  // message-only window: timer ticks and the session's end
  WindowId NextId_ = 1;
  bool TimerRunning_ = false;
  bool FirstShow_ = true;
  // The system's least and greatest tracking sizes, read once for the windows not shown yet.
  mutable std::optional<std::pair<TPoint, TPoint>> TrackingSizes_;
  int PixelsPerInch_ = 96;
  FolderWatch Files_;
  Win32Events Translation_{Events_};
  Win32Instance MenuInstance_;
  Win32Taskbar Taskbar_{Translation_, [this](WindowId window) { return HandleOf(window); },
                        [this] { return WindowIds(); }};
};
