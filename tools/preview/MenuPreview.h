#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/FileStatus.h"
#include "preview/MenuEditor.h"
#include "preview/PreviewPlatform.h"

class TApplication;
class TLauncherWindow;

// The menu's window as the launcher makes it, made again whenever the menu file, its picture
// or its icon changes on disc, with check's findings told on each load. Clicks tell what
// the launcher would open and show the notices; the outline key shows each button's
// rectangle and caption box. A menu that cannot be loaded is told, and the next change tried.
// A reload shows the new window where the last one was, and takes the focus only when the
// last one had it (the author is typing in an editor beside it).
// With edit, the window's clicks and keys go to a MenuEditor instead, the outlines start on,
// and the editor's own writes to the menu file bring no reload.
class MenuPreview {
 public:
  // platform is current while the preview runs.
  MenuPreview(PreviewPlatform& platform, std::string menuDir, std::ostream& out, bool edit = false);
  ~MenuPreview();
  MenuPreview(const MenuPreview&) = delete;
  MenuPreview& operator=(const MenuPreview&) = delete;

  // Loads the menu and runs until its window is closed or the system asks the program to end.
  void Run();

 private:
  void Load();
  void BuildWindow();
  // Where the window is and whether it has the focus, for the next one to take over.
  void RememberWindow();
  // The window and the application go, with whatever a failed load left of them.
  void DropWindow();
  void TellFindings();
  void WatchMenuFiles();
  std::vector<std::string> MenuFiles() const;
  void HoldClicksQuit();
  void ShowOutlines();
  // Waits while no window could be made; false once the system asked the program to end.
  bool WaitWithoutWindow();
  void Reload(PreviewPlatform::ReloadRequest request);
  // Whether the files changed on disc are only the editor's own write of the menu file.
  bool OnlyEditorWrote() const;
  std::vector<std::optional<FileStatus>> OtherFileStates() const;
  // The entry's button where the editor has it now.
  void MoveButton(int entry);

  PreviewPlatform& Platform_;
  std::string MenuFile_;
  std::ostream& Out_;
  std::unique_ptr<TApplication> Application_;
  TLauncherWindow* Form_ = nullptr;
  bool Outlines_ = false;
  // The last window's place and focus; no place before the first window.
  std::optional<TPoint> Place_;
  bool WasActive_ = true;
  std::unique_ptr<MenuEditor> Editor_;
  // The picture and the icon as they were at the last load.
  std::vector<std::string> OtherFiles_;
  std::vector<std::optional<FileStatus>> OtherStates_;
};
