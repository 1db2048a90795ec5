#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Scale.h"
#include "controls/BackPanel.h"
#include "controls/BitmapList.h"
#include "controls/HintWindow.h"
#include "controls/SpeedButton.h"
#include "framework/Form.h"
#include "launcher/EntryAccessible.h"
#include "launcher/EntryFocus.h"
#include "launcher/Menu.h"

class TApplication;

// The launcher's one window: the menu's picture as its face and one flat button per entry.
class TLauncherWindow : public TForm {
 public:
  // Reads the menu file and builds the window; the menu's paths are relative to the file's
  // folder. Raises what loading the picture or the icon raises. A requested scale takes the
  // place of the menu's and the screen's (MenuScale).
  TLauncherWindow(TComponent* owner, const std::string& menuFile,
                  std::optional<TScale> requestedScale = std::nullopt);
  ~TLauncherWindow() override;

  TSkinBackPanel* FacePanel = nullptr;
  TSkinSpeedButton* TemplateButton = nullptr;
  TSkinBitmapList* Pictures = nullptr;

  // The click of every menu button: notices, the launch, and the end when the entry asks.
  // The focus moves to the entry first.
  void EntryButtonClick(TComponent* sender);
  // The keyboard focus among the entries.
  TEntryFocus& EntryFocus() { return *EntryFocus_; }
  const TEntryFocus& EntryFocus() const { return *EntryFocus_; }
  // What screen readers are shown of the window.
  TEntryAccessible& Accessible() { return *Accessible_; }
  // The entries' hints: shown after the pointer rests on a button that has one.
  const TSkinHintTracker& Hints() const { return Hints_; }
  // Asks the desktop to open file with parameters, in the file's own directory; true when the
  // program or the desktop's opener was started.
  bool Launch(const std::string& file, const std::string& parameters);
  // On a monitor of another density the window is scaled (or not) anew, at the place the
  // system suggests, to fit that monitor's work area.
  void ScreenDensityChanged(int pixelsPerInch, const TRect& suggested) override;

  const std::string& Dir() const { return Dir_; }
  const TMenu& Menu() const { return *Menu_; }
  // The factor the window is scaled by: 1 unless the screen or the menu asks for more.
  const TScale& Scale() const { return Scale_; }
  // The pixels per inch the captions are laid out at: 96 in a scaled window, else the screen's.
  int LayoutDensity() const { return LayoutPixelsPerInch_; }

 protected:
  bool PreviewKey(const Event& event) override;
  void AccessibleAction(int child) override;

 private:
  void CreateStoredLayout();
  void ScaleStoredLayout(int pixelsPerInch);
  void LoadBackground();
  // Scaled by the factor that fits room (FittingScale).
  void ScalePicture(TBitmap& picture, TPoint room);
  void ScaleTemplate();
  void ScaleButtons();
  TSkinSpeedButton* FindButton(int tag) const;
  std::vector<TSkinSpeedButton*> EntryButtons() const;
  void PlaceButton(TSkinSpeedButton& button, const TMenuEntry& entry);
  void SetTitles();
  void LoadIcon();
  void CreateButtons();
  std::vector<TSkinBaseGraphicButton*> FocusOrder() const;
  void CreateEntryFocus();
  void CreateAccessible();
  void WatchHint(TSkinSpeedButton& button, const TMenuEntry& entry);
  TSkinSpeedButton* ButtonFor(int index);
  bool OpenEntry(const TMenuEntry& entry);
  static bool ClosesAfterClick(const TMenuEntry& entry, bool opened);

  std::string Dir_;
  std::unique_ptr<TMenu> Menu_;
  std::optional<TScale> RequestedScale_;
  TScale Scale_;
  int LayoutPixelsPerInch_ = DesignPixelsPerInch;
  // The picture as loaded; the window shows it scaled.
  TBitmap Picture_;
  TSkinBitmapListItem* Background_ = nullptr;
  // The template's place in the layout, before any scaling.
  TRect StoredTemplate_;
  std::unique_ptr<TEntryFocus> EntryFocus_;
  std::unique_ptr<TEntryAccessible> Accessible_;
  // Handed to the platform; readers may hold it after the window is gone.
  AccessibleLinkPtr AccessibleLink_;
  TSkinHintTracker Hints_;
};

// The launcher's window as the program entry makes it, on the current platform: the menu's
// point sizes follow the platform's pixels per inch, and from 144 on the whole window is
// scaled (MenuScale), or by requestedScale where it is given.
TLauncherWindow* CreateLauncherWindow(TApplication& application, const std::string& menuFile,
                                      std::optional<TScale> requestedScale = std::nullopt);

// The menu the launcher shows: "menu.sfa" in its executable's folder.
std::string MenuBesideExecutable();

// The menu for the launcher's command line: "menu.sfa" in the folder "--menu-folder DIR"
// names (a POSIX path; a relative DIR is taken from currentDir), else MenuBesideExecutable(). The
// value is only ever a folder; anything else on the command line is ignored, as it always was.
// Throws Exception when the option has no folder.
std::string MenuFileFor(const std::vector<std::string>& arguments, const std::string& currentDir);

// The program entry: the platform openPlatform makes, the application, the main window for
// the command line's menu (MenuFileFor) and the loop under one guard. The exit status is 0,
// also after an error report; 1 when no platform could be opened. While a launcher of the
// same menu folder runs, its window is brought to the front instead and the program ends.
int RunLauncher(const std::function<std::unique_ptr<Platform>()>& openPlatform,
                const std::vector<std::string>& arguments = {}, const std::string& currentDir = {});

// The pixel positions and sizes a menu may give a button are clamped to this magnitude, so
// that no edge computed from them overflows; the panel is far smaller.
inline constexpr int MaxButtonCoordinate = 1 << 28;
