#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/Platform.h"

union SDL_Event;
struct SDL_Window;

// The real platform: SDL2 windows with software surfaces, presented by dirty rectangles.
// One per process; creating it opens the display.
class SdlPlatform final : public Platform {
 public:
  // Throws Exception when the display cannot be opened.
  SdlPlatform();
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // The screen's pixels as they are now (0x00RRGGBB, row after row); empty where the
  // display cannot be read.
  std::vector<std::uint32_t> GrabScreen(const TRect& area) const;
  // WaitEvent with a limit; false when nothing arrived in time.
  bool WaitEventFor(int ms);
  // Moves the cursor, as the user would.
  void WarpCursor(TPoint screen);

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
  bool IsInputEnabled(WindowId window) const override;
  void Present(WindowId window, PixelView pixels, std::span<const TRect> dirty) override;
  bool PeekEvent(Event& event) override;
  void WaitEvent() override;
  void PostQuit() override;
  void PostQuitFromAnyThread() override;
  bool StartTimer(int intervalMs) override;
  void StopTimer() override;
  std::uint64_t TickCount() const override;
  void SetCapture(WindowId window) override;
  void ReleaseCapture() override;
  WindowId CaptureWindow() const override { return Capture_; }
  TPoint CursorPos() const override;
  WindowId WindowAt(TPoint screen) const override;
  std::vector<TRect> Monitors() const override;
  int PixelsPerInch() const override { return PixelsPerInch_; }
  std::string ExecutablePath() const override;
  std::optional<FontDescription> MessageBoxFont() const override;
  void ShowErrorBox(WindowId owner, const std::string& caption, const std::string& text) override;
  void SetTaskbarTitle(WindowId window, const std::string& title) override;
  void SetOwner(WindowId window, WindowId owner) override;

 private:
  struct WindowData {
    SDL_Window* Handle = nullptr;
    WindowKind Kind = WindowKind::wkNormal;
    TRect Requested;  // the outer bounds asked for; kept when the frame becomes known
    FrameExtents KnownFrame;
    bool Enabled = true;
  };

  WindowData* Find(WindowId window);
  const WindowData* Find(WindowId window) const;
  void Translate(const SDL_Event& sdl);
  void TranslateWindowEvent(const SDL_Event& sdl);
  void TranslateMouse(const SDL_Event& sdl);
  void TranslateKey(const SDL_Event& sdl);
  void TranslateText(const SDL_Event& sdl);
  bool AcceptsInput(WindowId window) const;
  void FollowFrame(WindowId window);
  void ApplyBounds(WindowData& data);

  std::map<WindowId, WindowData> Windows_;
  std::deque<Event> Pending_;
  WindowId Capture_ = NoWindow;
  int PixelsPerInch_ = 96;
  // Shared with the timer thread, which only pushes ticks.
  struct TimerState {
    std::uint32_t EventType = 0;
    std::atomic<bool> Pending{false};
    std::atomic<int> Generation{0};
  };
  TimerState Timer_;
  int TimerId_ = 0;
};
