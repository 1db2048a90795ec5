#pragma once

#include <functional>
#include <memory>
#include <string>

#include "controls/BackPanel.h"
#include "controls/BitmapList.h"
#include "controls/SpeedButton.h"
#include "framework/Form.h"
#include "launcher/uMenuInfo.h"

class TApplication;

// The launcher's one window: the menu's picture as its face and one flat button per entry.
class TForm1 : public TForm {
 public:
  // Reads the menu beside the executable and builds the window. Raises what loading the
  // picture or the icon raises.
  explicit TForm1(TComponent* owner);
  ~TForm1() override;

  TSkinBackPanel* RunPanel = nullptr;
  TSkinSpeedButton* btnTemplate = nullptr;
  TSkinBitmapList* ImgList = nullptr;

  // The click of every menu button: notices, the launch, and the end when the entry asks.
  void btnTemplateClick(TComponent* sender);
  // Asks the desktop to open file with parameters, in the file's own directory.
  void Launch(const std::string& file, const std::string& parameters);

  const std::string& Dir() const { return Dir_; }
  const TOrvaneInfo& MenuInfo() const { return *MenuInfo_; }

 private:
  void CreateStoredLayout();
  void ScaleStoredLayout(int pixelsPerInch);
  void LoadBackground();
  void SetTitles();
  void LoadIcon();
  void CreateButtons();
  TSkinSpeedButton* ButtonFor(int index);

  std::string Dir_;
  std::unique_ptr<TOrvaneInfo> MenuInfo_;
};

// The launcher's window as the program entry makes it, on the current platform: the menu's
// point sizes follow the platform's pixels per inch.
TForm1* CreateMainForm(TApplication& application);

// The program entry: the platform openPlatform makes, the application, the main window and
// the loop under one guard. The exit status is 0, also after an error report; 1 when no
// platform could be opened.
int RunLauncher(const std::function<std::unique_ptr<Platform>()>& openPlatform);

// The pixel positions and sizes a menu may give a button are clamped to this magnitude, so
// that no edge computed from them overflows; the panel is far smaller.
inline constexpr int MaxButtonCoordinate = 1 << 28;
