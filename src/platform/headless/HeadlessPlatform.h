#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/BackendPlatform.h"
#include "platform/headless/HeadlessHost.h"

// A platform without a display, for tests: a virtual clock that only moves when told, a
// scripted cursor, screen and pixels per inch, windows whose state and presented pixels can
// be read back, input injected as a user would give it, the scripted desktop of HeadlessHost,
// and file changes reported when told.
struct HeadlessWindowState : WindowRecord {
  std::string Caption;
  IconPixels Icon;
  TRect Bounds;
  FrameExtents Frame;
  bool Visible = false;
  bool Minimized = false;
  // The presented client picture, client-sized, 0x00RRGGBB.
  int PixelWidth = 0;
  int PixelHeight = 0;
  std::vector<std::uint32_t> Pixels;
  int PresentCount = 0;
  std::vector<TRect> LastDirty;
  // Every rectangle presented since the window was made (a test may clear it).
  std::vector<TRect> Presented;
  std::string TaskbarTitle;
  WindowId Owner = NoWindow;
  AccessibleLinkPtr Accessible;
  PointerShape Cursor = PointerShape::Arrow;
};

class HeadlessPlatform final : public BackendPlatform<HeadlessWindowState> {
 public:
  // What a test can read about a window.
  using WindowState = HeadlessWindowState;

  using ShellRequest = HeadlessHost::ShellRequest;

  struct ErrorBox {
    WindowId Owner = NoWindow;
    std::string Caption;
    std::string Text;
  };

  using ScriptStep = std::function<void(HeadlessPlatform&)>;

  // A 1024 by 768 screen at 96 pixels per inch, the cursor at (0, 0), no window frames.
  HeadlessPlatform();

  // Scripted machine.
  void SetMonitors(std::vector<TRect> monitors) { Monitors_ = std::move(monitors); }
  // The primary screen's room for windows; the whole primary screen unless set.
  void SetWorkArea(std::optional<TRect> area) { WorkArea_ = area; }
  void SetPixelsPerInch(int ppi) { PixelsPerInch_ = ppi; }
  void SetExecutablePath(std::string path) { Desktop_.SetExecutablePath(std::move(path)); }
  void SetMessageBoxFont(std::optional<FontDescription> font) { MessageBoxFont_ = font; }
  void SetTooltip(std::optional<TooltipStyle> style) { Tooltip_ = std::move(style); }
  // The desktop tells the user itself when an open fails (as on Windows); not by default.
  void SetShellReportsOpenFailures(bool reports) { Desktop_.SetShellReportsOpenFailures(reports); }
  // The desktop has a program for the files whose names end in extension (".exe", any
  // case); none by default.
  void AddOpenHandler(std::string extension) { Desktop_.AddOpenHandler(std::move(extension)); }
  // Every later open of a file or a link fails, as when nothing could be started.
  void SetOpensFail(bool fail) { Desktop_.SetOpensFail(fail); }
  // Another launcher holds the menu folder: a claim of it finds one running.
  void SetRunningInstance(std::string folder) { RunningInstance_ = std::move(folder); }
  // The folder last claimed, the window published for it, and how often the running
  // launcher's window was asked to the front.
  const std::string& ClaimedInstance() const { return ClaimedInstance_; }
  WindowId InstanceWindow() const { return InstanceWindow_; }
  int InstanceActivations() const { return InstanceActivations_; }
  // The frame that windows created from now on get.
  void SetDefaultFrame(FrameExtents frame, FrameExtents dialogFrame) {
    NormalFrame_ = frame;
    DialogFrame_ = dialogFrame;
  }

  // Moves the virtual clock; the timer ticks for every period that ends on the way, but a
  // tick not yet taken from the queue is not queued twice.
  void AdvanceClock(std::uint64_t ms);
  bool TimerRunning() const { return TimerInterval_ > 0; }
  int TimerInterval() const { return TimerInterval_; }

  // Input, in screen coordinates. Mouse events go to the capture window, else to the window
  // whose client area is under the cursor; keys go to the active window. A disabled window
  // gets nothing. A press activates the window it lands on.
  void MoveMouse(TPoint screen);
  void PressMouse(TMouseButton button = mbLeft);
  void ReleaseMouse(TMouseButton button = mbLeft);
  void Click(TPoint screen, TMouseButton button = mbLeft);
  // The system takes the capture away (another program's window, a cancelled mode).
  void TakeCapture() { CaptureTakenFrom(CaptureWindow()); }
  // Moves the cursor without any event, as when it leaves over another program's window.
  void SetCursorPos(TPoint screen) { Cursor_ = screen; }
  // Key down, the character (when c is not 0), key up.
  void PressKey(int key, char32_t c = 0, unsigned shift = 0);
  // One half of a key stroke; repeat marks a key-down of a held key's auto-repeat.
  void KeyDown(int key, unsigned shift = 0, bool repeat = false);
  void KeyUp(int key, unsigned shift = 0);
  void RequestClose(WindowId window);
  void Expose(WindowId window);
  void Post(Event event);
  // The system's termination request, as SIGTERM gives it.
  void RequestTermination();
  // A watched file changed on disc and settled: queues FileChange, unless nothing is
  // watched or a change is still waiting to be taken.
  void ReportFileChange();

  // Steps run one at a time whenever WaitEvent finds the queue empty. Waiting with an empty
  // queue and no step left throws std::logic_error: the test would otherwise hang.
  void AddScript(ScriptStep step) { Script_.push_back(std::move(step)); }
  std::size_t ScriptLeft() const { return Script_.size(); }
  // Called while an error box is open, before it closes.
  void SetErrorBoxHandler(std::function<void(const ErrorBox&)> handler) {
    ErrorBoxHandler_ = std::move(handler);
  }

  // Recorded state.
  const WindowState& State(WindowId window) const;
  // A window manager framing a shown window: the outer bounds stay, the client area shrinks
  // by the frame, and the window hears of it as a resize.
  void FrameWindow(WindowId window, FrameExtents frame);
  std::uint32_t Pixel(WindowId window, int x, int y) const;
  std::vector<WindowId> Windows() const;
  const std::vector<ErrorBox>& ErrorBoxes() const { return ErrorBoxes_; }
  // Every focus move a screen reader would have been told of, oldest first.
  struct FocusMove {
    WindowId Window = NoWindow;
    int Child = -1;
    friend bool operator==(const FocusMove&, const FocusMove&) = default;
  };
  const std::vector<FocusMove>& FocusMoves() const { return FocusMoves_; }
  // What the window last showed to screen readers (a reader's hold on it: it may outlive the
  // window); null when nothing.
  AccessibleLinkPtr AccessibleOf(WindowId window) const;
  // How many windows were made so far, the destroyed included.
  int WindowsMade() const { return static_cast<int>(NextId_ - 1); }
  // A reader asking for child's default action: queues AccessibleAction.
  void RequestAccessibleAction(WindowId window, int child);
  std::size_t QueuedEvents() const { return Events_.Size(); }
  // Every ShellOpen and SetCurrentDir in order; none of them runs anything.
  const std::vector<ShellRequest>& ShellRequests() const { return Desktop_.ShellRequests(); }
  const std::vector<std::string>& CurrentDirRequests() const {
    return Desktop_.CurrentDirRequests();
  }
  // Every link handed to the desktop, in order.
  const std::vector<std::string>& OpenedLinks() const { return Desktop_.OpenedLinks(); }
  const std::vector<std::string>& WatchedFiles() const { return WatchedFiles_; }

  // Platform.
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
  void WaitEvent() override;
  bool StartTimer(int intervalMs) override;
  void StopTimer() override;
  std::uint64_t TickCount() const override { return Now_; }
  bool WatchFiles(const std::vector<std::string>& paths) override {
    WatchedFiles_ = paths;
    return true;
  }
  TPoint CursorPos() const override { return Cursor_; }
  WindowId WindowAt(TPoint screen) const override;
  std::vector<TRect> Monitors() const override { return Monitors_; }
  TRect WorkArea() const override { return WorkArea_.value_or(ScreenBounds()); }
  // The primary monitor's work area, another monitor's whole bounds.
  TRect WorkAreaAt(const TRect& area) const override;
  TooltipStyle Tooltip() const override { return Tooltip_ ? *Tooltip_ : Platform::Tooltip(); }
  int PixelsPerInch() const override { return PixelsPerInch_; }
  std::optional<FontDescription> MessageBoxFont() const override { return MessageBoxFont_; }
  void ShowErrorBox(WindowId owner, const std::string& caption, const std::string& text) override;
  void SetTaskbarTitle(WindowId window, const std::string& title) override {
    Mutable(window).TaskbarTitle = title;
  }
  void SetOwner(WindowId window, WindowId owner) override { Mutable(window).Owner = owner; }
  void SetPointerShape(WindowId window, PointerShape shape) override {
    Mutable(window).Cursor = shape;
  }
  void FocusMoved(WindowId window, int child) override { FocusMoves_.push_back({window, child}); }
  void SetAccessible(WindowId window, AccessibleLinkPtr link) override;
  InstanceClaim ClaimInstance(const std::string& folder) override;
  void PublishInstanceWindow(WindowId window) override { InstanceWindow_ = window; }
  bool ActivateRunningInstance() override;
  void ReleaseInstance() override { ClaimedInstance_.clear(); }

 private:
  explicit HeadlessPlatform(std::unique_ptr<HeadlessHost> desktop);
  WindowState& Mutable(WindowId window);
  void QueueMouse(EventType type, TMouseButton button);
  WindowId MouseTarget() const;
  void RaiseToTop(WindowId window);
  void SetActive(WindowId window);
  void ResizePixels(WindowState& state);

  // The host this platform hands out, as made by the constructor.
  HeadlessHost& Desktop_;
  std::string RunningInstance_;
  std::string ClaimedInstance_;
  WindowId InstanceWindow_ = NoWindow;
  int InstanceActivations_ = 0;
  std::vector<TRect> Monitors_{{0, 0, 1024, 768}};
  std::optional<TRect> WorkArea_;
  std::optional<TooltipStyle> Tooltip_;
  int PixelsPerInch_ = 96;
  std::optional<FontDescription> MessageBoxFont_;
  FrameExtents NormalFrame_;
  FrameExtents DialogFrame_;

  std::vector<WindowId> ZOrder_;  // bottom first
  WindowId NextId_ = 1;
  WindowId Active_ = NoWindow;
  TPoint Cursor_;

  std::deque<ScriptStep> Script_;
  std::uint64_t Now_ = 0;
  int TimerInterval_ = 0;
  std::uint64_t NextTick_ = 0;

  std::vector<ErrorBox> ErrorBoxes_;
  std::vector<FocusMove> FocusMoves_;
  std::function<void(const ErrorBox&)> ErrorBoxHandler_;
  std::vector<std::string> WatchedFiles_;
};
