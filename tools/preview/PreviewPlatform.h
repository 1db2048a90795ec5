#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/Scale.h"
#include "platform/Platform.h"

class TMenu;

// The platform a preview runs on: another platform (the desktop's, or a test's), with the
// launcher's side effects taken out: a launch is told on the output instead of run; the
// current directory stays; the end a click asks for is told while held. It notes the file changes and the preview's keys as they pass, and
// draws the outlines over the menu window's picture.
class PreviewPlatform final : public Platform {
 public:
  // The key that shows and hides the outlines, and the one that reloads at once.
  static constexpr int OutlineKey = 0x71;  // F2
  static constexpr int ReloadKey = 0x74;   // F5

  PreviewPlatform(Platform& inner, std::ostream& out);

  // While held, a quit is told instead of posted: the launcher would close after a click.
  void HoldQuit(bool hold) { HoldQuit_ = hold; }
  // The window whose picture gets menu's outlines; none when menu is nullptr. A window scaled
  // by scale lays its captions out at layoutPixelsPerInch.
  void SetOutlines(WindowId window, const TMenu* menu, const TScale& scale = {},
                   int layoutPixelsPerInch = 0);
  // True once after a watched file changed (or the reload key was pressed) / the outline key.
  bool TakeReloadRequest() { return std::exchange(ReloadRequested_, false); }
  bool TakeOutlineToggle() { return std::exchange(OutlineToggled_, false); }

  // Platform, changed.
  bool SetCurrentDir(std::string_view path) override;
  bool ShellOpen(std::string_view file, std::string_view parameters,
                 std::string_view directory) override;
  void PostQuit() override;
  bool PeekEvent(Event& event) override;
  void Present(WindowId window, PixelView pixels, std::span<const TRect> dirty) override;

  // Platform, handed on.
  WindowId NewWindow(WindowKind kind) override { return Inner_.NewWindow(kind); }
  void DestroyWindow(WindowId window) override;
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
  void WaitEvent() override { Inner_.WaitEvent(); }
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
  WindowId WindowAt(TPoint screen) const override { return Inner_.WindowAt(screen); }
  std::vector<TRect> Monitors() const override { return Inner_.Monitors(); }
  int PixelsPerInch() const override { return Inner_.PixelsPerInch(); }
  std::optional<FontDescription> MessageBoxFont() const override { return Inner_.MessageBoxFont(); }
  bool HasStandardErrorBox() const override { return Inner_.HasStandardErrorBox(); }
  void ShowErrorBox(WindowId owner, const std::string& caption, const std::string& text) override {
    Inner_.ShowErrorBox(owner, caption, text);
  }
  void SetTaskbarTitle(WindowId window, const std::string& title) override {
    Inner_.SetTaskbarTitle(window, title);
  }
  void SetOwner(WindowId window, WindowId owner) override { Inner_.SetOwner(window, owner); }

  // HostServices, handed on.
  std::unique_ptr<PlatformFont> CreateFont(const FontDescription& description) const override {
    return Inner_.CreateFont(description);
  }
  std::string FontFamily(const FontDescription& description) const override {
    return Inner_.FontFamily(description);
  }
  std::u32string DecodeText(std::string_view text, int codePage) const override {
    return Inner_.DecodeText(text, codePage);
  }
  std::string EncodeText(std::u32string_view text, int codePage) const override {
    return Inner_.EncodeText(text, codePage);
  }
  int AnsiCodePage() const override { return Inner_.AnsiCodePage(); }
  char32_t UpperCharacter(char32_t c) const override { return Inner_.UpperCharacter(c); }
  char32_t LowerCharacter(char32_t c) const override { return Inner_.LowerCharacter(c); }
  bool IsLeadByte(unsigned char byte, int codePage) const override {
    return Inner_.IsLeadByte(byte, codePage);
  }
  std::filesystem::path FileSystemPath(const std::string& path) const override {
    return Inner_.FileSystemPath(path);
  }
  std::optional<FileStatus> QueryFileStatus(const std::string& path) const override {
    return Inner_.QueryFileStatus(path);
  }
  std::string ResolvePath(std::string_view path) const override { return Inner_.ResolvePath(path); }
  // The desktop's answers, so that a click shows the notices the launcher would.
  bool ShellReportsOpenFailures() const override { return Inner_.ShellReportsOpenFailures(); }
  bool HasOpenHandler(std::string_view file) const override { return Inner_.HasOpenHandler(file); }
  int PathCodePage() const override { return Inner_.PathCodePage(); }
  std::string ExecutablePath() const override { return Inner_.ExecutablePath(); }
  void PrepareForWriting(void* block, std::size_t bytes) const override {
    Inner_.PrepareForWriting(block, bytes);
  }

 private:
  Platform& Inner_;
  std::ostream& Out_;
  bool HoldQuit_ = false;
  bool ReloadRequested_ = false;
  bool OutlineToggled_ = false;
  WindowId OutlinedWindow_ = NoWindow;
  const TMenu* OutlinedMenu_ = nullptr;
  TScale OutlinedScale_;
  int OutlinedLayoutDensity_ = 0;
  std::vector<std::uint32_t> Outlined_;
};
