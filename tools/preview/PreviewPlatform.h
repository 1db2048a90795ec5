#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/Scale.h"
#include "platform/HostDecorator.h"
#include "platform/PlatformDecorator.h"
#include "preview/Outlines.h"

class TMenu;

// The platform a preview runs on: another platform (the desktop's, or a test's), with the
// launcher's side effects taken out: a launch is told on the output instead of run; the
// current directory stays; the end a click asks for is told while held. It notes the file changes
// and the preview's keys as they pass, and draws the outlines over the menu window's picture.
class PreviewPlatform final : public PlatformDecorator {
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
  // The editor's places and selection for the outlines, instead of the menu's own; none
  // while view is nullptr.
  void SetEditView(const TEditView* view) { EditView_ = view; }
  // Sees each event before the program does; an event it takes (returns true for) is gone.
  void SetEventFilter(std::function<bool(const Event&)> filter) { Filter_ = std::move(filter); }

  enum class ReloadRequest { None, FileChange, ReloadKey };
  // Once after a watched file changed or the reload key was pressed (the key wins).
  ReloadRequest TakeReloadRequest() { return std::exchange(Reload_, ReloadRequest::None); }
  // True once after the outline key.
  bool TakeOutlineToggle() { return std::exchange(OutlineToggled_, false); }

  // Platform, changed.
  HostServices& Host() override { return Host_; }
  const HostServices& Host() const override { return Host_; }
  void PostQuit() override;
  bool PeekEvent(Event& event) override;
  void DestroyWindow(WindowId window) override;
  void Present(WindowId window, PixelView pixels, std::span<const TRect> dirty) override;
  // The outlines are drawn over a copy of the picture, so the window keeps its own.
  PixelView WindowPixels(WindowId /*window*/, TPoint /*size*/) override { return {}; }
  bool ShowsPicture(WindowId /*window*/) const override { return true; }

 private:
  // The host's services with the launch told instead of run and the current directory kept.
  class PreviewHost final : public HostDecorator {
   public:
    PreviewHost(HostServices& inner, std::ostream& out) : HostDecorator(inner), Out_(out) {}
    bool SetCurrentDir(std::string_view /*path*/) override { return true; }
    bool ShellOpen(std::string_view file, std::string_view parameters,
                   std::string_view directory) override;

   private:
    std::ostream& Out_;
  };

  PreviewHost Host_;
  std::ostream& Out_;
  bool HoldQuit_ = false;
  ReloadRequest Reload_ = ReloadRequest::None;
  const TEditView* EditView_ = nullptr;
  std::function<bool(const Event&)> Filter_;
  bool OutlineToggled_ = false;
  WindowId OutlinedWindow_ = NoWindow;
  const TMenu* OutlinedMenu_ = nullptr;
  TScale OutlinedScale_;
  int OutlinedLayoutDensity_ = 0;
  std::vector<std::uint32_t> Outlined_;
};
