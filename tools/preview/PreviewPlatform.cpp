/*
 * Wraps another platform for the preview. PreviewHost reports launches on the output instead of
 * running them and ignores changes of directory. PostQuit only reports the quit while it is held.
 * PeekEvent notes file changes and the preview's keys in flags that the preview loop takes, then
 * offers each event to the filter. Present draws the outlines on a copy of the picture, for the
 * one outlined window only.
 */
#include "preview/PreviewPlatform.h"

#include <algorithm>
#include <utility>

#include "base/CommandLine.h"
#include "base/Printable.h"
#include "preview/Outlines.h"
#include "profile/Paths.h"

PreviewPlatform::PreviewPlatform(Platform& inner, std::ostream& out)
    : PlatformDecorator(inner), Host_(inner.Host(), out), Out_(out) {}

void PreviewPlatform::SetOutlines(WindowId window, const TMenu* menu, const TScale& scale,
                                  int layoutPixelsPerInch) {
  OutlinedWindow_ = menu ? window : NoWindow;
  OutlinedMenu_ = menu;
  OutlinedScale_ = scale;
  OutlinedLayoutDensity_ = layoutPixelsPerInch;
  // Without a menu, the copy buffer is emptied.
  if (!menu) Outlined_ = {};
}

namespace {

// The words a program gets from the command line, one a line: the author sees where the text
// splits, which the raw text hides.
void WriteArguments(std::ostream& out, std::string_view parameters) {
  const std::vector<std::string> arguments = SplitCommandLine(parameters);
  if (arguments.empty()) {
    out << "  with no arguments\n";
    return;
  }
  out << "  with " << arguments.size()
      << (arguments.size() == 1 ? " argument:\n" : " arguments:\n");
  // An empty argument is named in words, so it shows as an argument of its own.
  for (const std::string& argument : arguments)
    out << "    " << (argument.empty() ? "(an empty argument)" : Printable(argument)) << "\n";
}

}  // namespace

bool PreviewPlatform::PreviewHost::ShellOpen(std::string_view file, std::string_view parameters,
                                             std::string_view directory) {
  Out_ << "  the launcher would open: " << Printable(file) << "\n";
  WriteArguments(Out_, parameters);
  Out_ << "  in the folder: " << Printable(directory) << "\n";
  Out_.flush();
  // Reports the open as having succeeded.
  return true;
}

void PreviewPlatform::PostQuit() {
  // When not held, the quit goes to the inner platform and the program ends.
  if (!HoldQuit_) return Inner().PostQuit();
  Out_ << "  then the launcher would close\n";
  Out_.flush();
}

bool PreviewPlatform::PeekEvent(Event& event) {
  while (Inner().PeekEvent(event)) {
    // A file change is set only while nothing is pending, so a pending ReloadKey request is never
    // downgraded.
    if (event.Type == EventType::FileChange && Reload_ == ReloadRequest::None)
      Reload_ = ReloadRequest::FileChange;
    // Keys are noted before the filter runs, so F2 and F5 work even when the editor's filter takes
    // them; keys pressed with Shift are not noted.
    if (event.Type == EventType::KeyDown && event.Shift == 0) {
      if (event.Key == OutlineKey) OutlineToggled_ = true;
      if (event.Key == ReloadKey) Reload_ = ReloadRequest::ReloadKey;
    }
    // An event the filter takes is skipped and the next one is read; false comes only once the
    // inner queue is empty.
    if (!Filter_ || !Filter_(event)) return true;
  }
  return false;
}

void PreviewPlatform::DestroyWindow(WindowId window) {
  // Outlining stops before the window goes, so Present never draws for a window that is gone.
  if (window == OutlinedWindow_) SetOutlines(NoWindow, nullptr);
  Inner().DestroyWindow(window);
}

// The whole picture is copied: outlines cross the dirty rectangles' edges.
void PreviewPlatform::Present(WindowId window, PixelView pixels, std::span<const TRect> dirty) {
  if (window != OutlinedWindow_ || !OutlinedMenu_ || !pixels.Pixels)
    return Inner().Present(window, pixels, dirty);
  // The buffer is reused across frames; rows are read through Row, and the copy is packed with a
  // stride of Width.
  Outlined_.resize(static_cast<std::size_t>(pixels.Width) * pixels.Height);
  for (int y = 0; y < pixels.Height; ++y)
    std::copy_n(pixels.Row(y), pixels.Width, Outlined_.data() + std::size_t(y) * pixels.Width);
  const PixelView copy{Outlined_.data(), pixels.Width, pixels.Height, pixels.Width};
  if (EditView_)
    DrawEditOutlines(copy, *OutlinedMenu_, *EditView_, OutlinedScale_, OutlinedLayoutDensity_);
  else
    DrawOutlines(copy, *OutlinedMenu_, OutlinedScale_, OutlinedLayoutDensity_);
  Inner().Present(window, copy, dirty);
}
