/*
 * Forwards every virtual call of Platform unchanged to a wrapped platform, so that a subclass
 * overrides only the calls it alters and inherits the rest. The inner platform is held by
 * reference and never owned: it must outlive the decorator. Calls that Platform gives a default
 * body are forwarded too, so the inner backend's own versions still apply instead of those
 * defaults.
 */
#pragma once

#include <utility>

#include "platform/Platform.h"

// Hands every call on to another platform, so that a platform which changes a few of them
// (the preview's) overrides just those.
class PlatformDecorator : public Platform {
 public:
  // inner is referred to and never copied; destroying the decorator leaves it untouched.
  explicit PlatformDecorator(Platform& inner) : Inner_(inner) {}

  // Fonts, files and the other host services stay those of the inner platform.
  HostServices& Host() override { return Inner_.Host(); }
  const HostServices& Host() const override { return Inner_.Host(); }

  WindowId NewWindow(WindowKind kind) override { return Inner_.NewWindow(kind); }
  void DestroyWindow(WindowId window) override { Inner_.DestroyWindow(window); }
  void SetCaption(WindowId window, const std::string& caption) override {
    Inner_.SetCaption(window, caption);
  }
  void SetIcon(WindowId window, const IconPixels& icon) override { Inner_.SetIcon(window, icon); }
  void SetBounds(WindowId window, const TRect& outer) override { Inner_.SetBounds(window, outer); }
  TRect Bounds(WindowId window) const override { return Inner_.Bounds(window); }
  FrameExtents Frame(WindowId window) const override { return Inner_.Frame(window); }
  void Show(WindowId window, ShowCommand command) override { Inner_.Show(window, command); }
  bool IsVisible(WindowId window) const override { return Inner_.IsVisible(window); }
  bool IsMinimized(WindowId window) const override { return Inner_.IsMinimized(window); }
  void Activate(WindowId window) override { Inner_.Activate(window); }
  WindowId ActiveWindow() const override { return Inner_.ActiveWindow(); }
  void EnableInput(WindowId window, bool enabled) override { Inner_.EnableInput(window, enabled); }
  bool IsInputEnabled(WindowId window) const override { return Inner_.IsInputEnabled(window); }
  void Present(WindowId window, PixelView pixels, std::span<const TRect> dirty) override {
    Inner_.Present(window, pixels, dirty);
  }
  // Without this override, the base would return an empty view, and the caller would keep its own
  // picture even over a backend that keeps one.
  PixelView WindowPixels(WindowId window, TPoint size) override {
    return Inner_.WindowPixels(window, size);
  }
  bool ShowsPicture(WindowId window) const override { return Inner_.ShowsPicture(window); }
  bool PeekEvent(Event& event) override { return Inner_.PeekEvent(event); }
  void WaitEvent() override { Inner_.WaitEvent(); }
  void PostQuit() override { Inner_.PostQuit(); }
  // A termination request is taken from the inner platform, so only one of the two ever reports it
  // once.
  bool TakeTerminationRequest() override { return Inner_.TakeTerminationRequest(); }
  bool StartTimer(int intervalMs) override { return Inner_.StartTimer(intervalMs); }
  void StopTimer() override { Inner_.StopTimer(); }
  std::uint64_t TickCount() const override { return Inner_.TickCount(); }
  bool WatchFiles(const std::vector<std::string>& paths) override {
    return Inner_.WatchFiles(paths);
  }
  void SetCapture(WindowId window) override { Inner_.SetCapture(window); }
  void ReleaseCapture() override { Inner_.ReleaseCapture(); }
  WindowId CaptureWindow() const override { return Inner_.CaptureWindow(); }
  TPoint CursorPos() const override { return Inner_.CursorPos(); }
  void SetPointerShape(WindowId window, PointerShape shape) override {
    Inner_.SetPointerShape(window, shape);
  }
  WindowId WindowAt(TPoint screen) const override { return Inner_.WindowAt(screen); }
  std::vector<TRect> Monitors() const override { return Inner_.Monitors(); }
  // The base defaults would fall back to ScreenBounds over this decorator's Monitors and would
  // lose the inner backend's knowledge of task bars and panels.
  TRect WorkArea() const override { return Inner_.WorkArea(); }
  TRect WorkAreaAt(const TRect& area) const override { return Inner_.WorkAreaAt(area); }
  int PixelsPerInch() const override { return Inner_.PixelsPerInch(); }
  std::optional<FontDescription> MessageBoxFont() const override { return Inner_.MessageBoxFont(); }
  // Forwarded whole, so an inner platform with the desktop's own tooltip style is not replaced by
  // the default built from MessageBoxFont.
  TooltipStyle Tooltip() const override { return Inner_.Tooltip(); }
  bool HasStandardErrorBox() const override { return Inner_.HasStandardErrorBox(); }
  void ShowErrorBox(WindowId owner, const std::string& caption, const std::string& text) override {
    Inner_.ShowErrorBox(owner, caption, text);
  }
  void SetTaskbarTitle(WindowId window, const std::string& title) override {
    Inner_.SetTaskbarTitle(window, title);
  }
  void SetOwner(WindowId window, WindowId owner) override { Inner_.SetOwner(window, owner); }
  void FocusMoved(WindowId window, int child) override { Inner_.FocusMoved(window, child); }
  // The link is moved on, so the inner platform holds the connection the screen readers use.
  void SetAccessible(WindowId window, AccessibleLinkPtr link) override {
    Inner_.SetAccessible(window, std::move(link));
  }
  // The instance lock, the published window and its release all live in the inner platform.
  InstanceClaim ClaimInstance(const std::string& folder) override {
    return Inner_.ClaimInstance(folder);
  }
  void PublishInstanceWindow(WindowId window) override { Inner_.PublishInstanceWindow(window); }
  bool ActivateRunningInstance() override { return Inner_.ActivateRunningInstance(); }
  void ReleaseInstance() override { Inner_.ReleaseInstance(); }

 protected:
  // Lets a subclass's override call through to the wrapped platform for the part of the call it
  // keeps.
  Platform& Inner() const { return Inner_; }

 private:
  Platform& Inner_;
};
