#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "preview/PreviewPlatform.h"

class TApplication;
class TLauncherWindow;

// The menu's window as the launcher makes it, made again whenever the menu file, its picture
// or its icon changes on disc, with check's findings told on each load. Clicks tell what
// the launcher would open and show the notices; the outline key shows each button's
// rectangle and caption box. A menu that cannot be loaded is told, and the next change tried.
class MenuPreview {
 public:
  // platform is current while the preview runs.
  MenuPreview(PreviewPlatform& platform, std::string menuDir, std::ostream& out);
  ~MenuPreview();
  MenuPreview(const MenuPreview&) = delete;
  MenuPreview& operator=(const MenuPreview&) = delete;

  // Loads the menu and runs until its window is closed or the system asks the program to end.
  void Run();

 private:
  void Load();
  void BuildWindow();
  // The window and the application go, with whatever a failed load left of them.
  void DropWindow();
  void TellFindings();
  void WatchMenuFiles();
  std::vector<std::string> MenuFiles() const;
  void HoldClicksQuit();
  void ShowOutlines();
  // Waits while no window could be made; false once the system asked the program to end.
  bool WaitWithoutWindow();

  PreviewPlatform& Platform_;
  std::string MenuFile_;
  std::ostream& Out_;
  std::unique_ptr<TApplication> Application_;
  TLauncherWindow* Form_ = nullptr;
  bool Outlines_ = false;
};
