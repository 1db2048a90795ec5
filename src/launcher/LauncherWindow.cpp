#include "launcher/LauncherWindow.h"

#include <algorithm>

#include "app/Application.h"
#include "app/ProgramEntry.h"
#include "base/Exception.h"
#include "base/Format.h"
#include "base/Messages.h"
#include "base/MulDiv.h"
#include "controls/TimerPool.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "imaging/Icon.h"
#include "imaging/Stream.h"
#include "launcher/MenuScale.h"
#include "platform/CodePage.h"
#include "platform/Platform.h"
#include "profile/Paths.h"

namespace {

// The layout was made at 96 pixels per inch with a form text height of 13 pixels.
constexpr int DesignTextHeight = 13;
constexpr TFontCharset RUSSIAN_CHARSET = 204;
// Names the menu's folder when the launcher runs from elsewhere (a copy autorun.sh made).
constexpr char MenuFolderOption[] = "--menu-folder";

// A path in a message, as the menu's text.
std::string ShownPath(const std::string& path) {
  return TextOfPath(path, TextCodePage());
}

// Loads a picture from the file the menu names, as the file system has it; an error names
// the path as the menu composed it, never the name found for it.
void LoadMenuPicture(TGraphic& picture, const std::string& path) {
  TFileStream file(Platform::Current().Host().ResolvePath(path), ShownPath(path));
  picture.LoadFromStream(file);
}

// Why the desktop would not open file, where it would not say so itself; empty when nothing
// stands in the way.
std::string SilentOpenFailure(const std::string& file) {
  const HostServices& host = Platform::Current().Host();
  if (host.ShellReportsOpenFailures()) return {};
  const std::string resolved = host.ResolvePath(file);
  const std::optional<FileStatus> status = host.QueryFileStatus(resolved);
  if (!status) return FormatMessage(Messages::SLaunchFileMissing, {ShownPath(file)});
  if (status->IsRegularFile && IsWindowsProgram(resolved) && !host.HasOpenHandler(resolved))
    return FormatMessage(Messages::SLaunchWindowsProgram, {ShownPath(file)});
  return {};
}

int ClampCoordinate(std::int32_t value) {
  return std::clamp(value, -MaxButtonCoordinate, MaxButtonCoordinate);
}

int ClampExtent(std::int32_t value) {
  return std::clamp(value, 0, MaxButtonCoordinate);
}

// The room a window has on a monitor: its work area (the screen less the desktop's bars,
// where the platform knows them); no limit where the platform knows no screen.
TPoint RoomOf(const TRect& workArea) {
  if (workArea.IsEmpty()) return {MaxScaledPictureSide, MaxScaledPictureSide};
  return {workArea.Width(), workArea.Height()};
}

}  // namespace

// The stored layout follows the screen once the scale is known, and the scale once the
// picture's scaled size is.
TLauncherWindow::TLauncherWindow(TComponent* owner, const std::string& menuFile,
                                 std::optional<TScale> requestedScale)
    : TForm(owner) {
  CreateStoredLayout();
  const int pixelsPerInch = Platform::Current().PixelsPerInch();
  Dir_ = NormalDir(ExtractFilePath(menuFile));
  Menu_ = std::make_unique<TMenu>(menuFile);
  RequestedScale_ = requestedScale;
  Scale_ = MenuScale(*Menu_, pixelsPerInch, RequestedScale_);
  TApplication::Instance()->SetScale(Scale_);
  SetTextIsUtf8(Menu_->Encoding() == teUtf8);
  LoadBackground();
  TApplication::Instance()->SetScale(Scale_);  // unscaled after all when the picture is too large
  LayoutPixelsPerInch_ = LayoutPixelsPerInch(pixelsPerInch, Scale_);
  ScaleStoredLayout(LayoutPixelsPerInch_);
  StoredTemplate_ = TemplateButton->BoundsRect();
  ScaleTemplate();
  SetTitles();
  LoadIcon();
  CreateButtons();
  CreateEntryFocus();
  CreateAccessible();
}

TLauncherWindow::~TLauncherWindow() {
  if (AccessibleLink_) AccessibleLink_->Disconnect();
}

// The window as it was first laid out in a form designer, at 96 pixels per inch: its place
// (409, 141; the centring replaces it), a client area of 320 x 240 (the picture's size
// replaces it) and one button, the template, which the first entry takes over and every
// other entry copies. The values stay because at other densities the layout is scaled from
// them, as that designer's forms were.
void TLauncherWindow::CreateStoredLayout() {
  SetBounds(409, 141, Width(), Height());
  SetClientWidth(320);
  SetClientHeight(240);
  SetBorderStyle(bsSingle);
  SetPosition(poScreenCenter);
  SetColor(clBtnFace);
  Font().SetName("MS Sans Serif");
  Font().SetHeight(-11);
  Font().SetColor(clWindowText);
  Font().SetCharset(DEFAULT_CHARSET);
  Font().SetStyle({});

  Pictures = new TSkinBitmapList(this);
  Pictures->SetDefaultCompressed(true);

  FacePanel = new TSkinBackPanel(this);
  FacePanel->SetParent(this);
  FacePanel->SetBounds(0, 0, 320, 240);
  FacePanel->SetAlign(alClient);
  FacePanel->Bevel().SetMode(bmCustom);
  FacePanel->Bevel().SetStandardStyle(lsSingleLowered);
  FacePanel->SetImageList(Pictures);

  TemplateButton = new TSkinSpeedButton(this);
  TemplateButton->SetParent(FacePanel);
  TemplateButton->SetBounds(7, 6, 233, 24);
  TemplateButton->SetStyle(ubsExplorer);
  TemplateButton->SetEnterColor(clLime);
  TemplateButton->SetEnterColorChange(true);
  TemplateButton->SetParentFont(false);
  TemplateButton->Font().SetName("Times New Roman");
  TemplateButton->Font().SetHeight(-19);
  TemplateButton->Font().SetColor(clYellow);
  TemplateButton->Font().SetCharset(RUSSIAN_CHARSET);
  TemplateButton->Font().SetStyle({fsBold});
  TemplateButton->FontFX().SetStyle(tdSunkenShadow);
  TemplateButton->FontFX().SetColor(0, clBlack);
  TemplateButton->FontFX().SetColor(1, clBlack);
  TemplateButton->OnClick = [this](TComponent* sender) { EntryButtonClick(sender); };
}

// At another pixels-per-inch value the form's font follows the screen; when its text height
// then differs from the design's, the children's places, sizes and own fonts follow it.
void TLauncherWindow::ScaleStoredLayout(int pixelsPerInch) {
  if (pixelsPerInch == DesignPixelsPerInch) return;
  Font().SetHeight(MulDiv(Font().Height(), pixelsPerInch, DesignPixelsPerInch));
  TCanvas canvas;
  canvas.Font().Assign(Font());
  const int textHeight = canvas.TextHeight("0");
  if (textHeight == DesignTextHeight || textHeight <= 0) return;
  for (TControl* control :
       {static_cast<TControl*>(FacePanel), static_cast<TControl*>(TemplateButton)}) {
    control->SetBounds(MulDiv(control->Left(), textHeight, DesignTextHeight),
                       MulDiv(control->Top(), textHeight, DesignTextHeight),
                       MulDiv(control->Width(), textHeight, DesignTextHeight),
                       MulDiv(control->Height(), textHeight, DesignTextHeight));
    if (!control->ParentFont())
      control->Font().SetHeight(MulDiv(control->Font().Height(), textHeight, DesignTextHeight));
  }
}

void TLauncherWindow::LoadBackground() {
  auto* item = new TSkinBitmapListItem(Pictures);
  Background_ = item;
  item->GetBitmap().SetBackdrop(Color());
  LoadMenuPicture(item->GetBitmap(), Menu_->Background());
  Picture_.Assign(item->GetBitmap());
  // The window opens centred on the primary monitor.
  ScalePicture(item->GetBitmap(), RoomOf(Platform::Current().WorkArea()));
  Pictures->Add(item);
  SetWidth(item->GetBitmap().Width());
  SetHeight(item->GetBitmap().Height());
}

// The window is never larger than the screen: the factor steps down until it fits.
void TLauncherWindow::ScalePicture(TBitmap& picture, TPoint room) {
  if (Scale_.IsOne()) return;
  Scale_ = FittingScale(TPoint{picture.Width(), picture.Height()}, Scale_, room);
  if (Scale_.IsOne()) return;
  picture.Resample(Scale_.Apply(picture.Width()), Scale_.Apply(picture.Height()));
}

// What the constructor does not overwrite of the template (a menu without entries) is scaled
// with the window too.
void TLauncherWindow::ScaleTemplate() {
  const TRect device = Scale_.Apply(StoredTemplate_);
  TemplateButton->SetBounds(device.Left, device.Top, device.Width(), device.Height());
  TemplateButton->SetScale(Scale_);
}

void TLauncherWindow::ScreenDensityChanged(int pixelsPerInch, const TRect& suggested) {
  Scale_ = MenuScale(*Menu_, pixelsPerInch, RequestedScale_);
  TBitmap& picture = Background_->GetBitmap();
  picture.Assign(Picture_);
  ScalePicture(picture, RoomOf(Platform::Current().WorkAreaAt(suggested)));
  FacePanel->GetIMLChange(Pictures);
  TApplication::Instance()->SetScale(Scale_);
  LayoutPixelsPerInch_ = LayoutPixelsPerInch(pixelsPerInch, Scale_);
  SetBounds(suggested.Left, suggested.Top, picture.Width(), picture.Height());
  ScaleTemplate();
  ScaleButtons();
}

void TLauncherWindow::ScaleButtons() {
  const std::vector<TSkinSpeedButton*> buttons = EntryButtons();
  for (int i = 0; i < Menu_->ProgCount(); ++i) {
    const TMenuEntry* entry = Menu_->Item(i);
    TSkinSpeedButton* button = entry ? buttons[i] : nullptr;
    if (!button) break;
    PlaceButton(*button, *entry);
    button->Font().SetHeight(LayoutFontHeight(entry->Font, LayoutPixelsPerInch_));
  }
}

// One pass over the template's copies: a menu may have tens of thousands of entries.
std::vector<TSkinSpeedButton*> TLauncherWindow::EntryButtons() const {
  std::vector<TSkinSpeedButton*> buttons(std::max(Menu_->ProgCount(), 0), nullptr);
  const auto take = [&buttons](TSkinSpeedButton* button) {
    if (!button || button->Tag() < 0) return;
    const auto entry = static_cast<std::size_t>(button->Tag());
    if (entry < buttons.size() && !buttons[entry]) buttons[entry] = button;
  };
  take(TemplateButton);
  for (int i = 0; i < TemplateButton->ComponentCount(); ++i)
    take(dynamic_cast<TSkinSpeedButton*>(TemplateButton->Components(i)));
  return buttons;
}

TSkinSpeedButton* TLauncherWindow::FindButton(int tag) const {
  if (TemplateButton->Tag() == tag) return TemplateButton;
  for (int i = 0; i < TemplateButton->ComponentCount(); ++i) {
    auto* button = dynamic_cast<TSkinSpeedButton*>(TemplateButton->Components(i));
    if (button && button->Tag() == tag) return button;
  }
  return nullptr;
}

void TLauncherWindow::SetTitles() {
  TApplication::Instance()->SetAppTitle(Menu_->AppTaskName());
  SetCaption(Menu_->AppName());
}

void TLauncherWindow::LoadIcon() {
  if (Menu_->Icon().empty()) return;
  TIcon& appIcon = TApplication::Instance()->AppIcon();
  LoadMenuPicture(appIcon, Menu_->Icon());
  Icon().Assign(appIcon);
}

TSkinSpeedButton* TLauncherWindow::ButtonFor(int index) {
  if (index == 0) return TemplateButton;
  auto* button = new TSkinSpeedButton(TemplateButton);
  button->SetParent(TemplateButton->Parent());
  button->SetEnterColorChange(TemplateButton->EnterColorChange());
  button->FontFX().Assign(&TemplateButton->FontFX());
  button->SetStyle(TemplateButton->Style());
  button->OnClick = TemplateButton->OnClick;
  return button;
}

void TLauncherWindow::CreateButtons() {
  for (int i = 0; i < Menu_->ProgCount(); ++i) {
    const TMenuEntry* entry = Menu_->Item(i);
    if (!entry) break;
    TSkinSpeedButton* button = ButtonFor(i);
    PlaceButton(*button, *entry);
    button->SetCaption(entry->ButtonText);
    button->SetFont(entry->Font);
    if (!Scale_.IsOne())
      button->Font().SetHeight(LayoutFontHeight(entry->Font, LayoutPixelsPerInch_));
    button->SetEnterColor(entry->HighlightColor);
    button->FontFX().SetColor(0, entry->TopContourColor);
    button->FontFX().SetColor(1, entry->BottomContourColor);
    button->SetTag(i);
    button->SetVisible(entry->Visible);
    WatchHint(*button, *entry);
  }
}

// The hint goes when the pointer leaves (as the button's HideHint asks) and on a press.
void TLauncherWindow::WatchHint(TSkinSpeedButton& button, const TMenuEntry& entry) {
  TSkinSpeedButton* self = &button;
  button.OnMouseEnter = [this, self, hint = entry.Hint](TComponent*) {
    Hints_.Enter(self, hint, self->Font().Charset());
  };
  button.OnMouseExit = [this, self](TComponent*) {
    if (self->HideHint()) Hints_.Leave(self);
  };
  button.OnMouseDown = [this](TComponent*, TMouseButton, TShiftState, int, int) {
    Hints_.Cancel();
  };
}

// Entry order up to the first entry without a button: the order focus and readers share.
std::vector<TSkinBaseGraphicButton*> TLauncherWindow::FocusOrder() const {
  const std::vector<TSkinSpeedButton*> entryButtons = EntryButtons();
  std::vector<TSkinBaseGraphicButton*> buttons;
  for (int i = 0; i < Menu_->ProgCount(); ++i) {
    TSkinSpeedButton* button = Menu_->Item(i) ? entryButtons[i] : nullptr;
    if (!button) break;
    buttons.push_back(button);
  }
  return buttons;
}

// A screen reader hears of each move through the platform.
void TLauncherWindow::CreateEntryFocus() {
  EntryFocus_ = std::make_unique<TEntryFocus>(FocusOrder());
  EntryFocus_->OnFocusMoved = [this](int entry) {
    if (Platform::HasCurrent() && Handle() != NoWindow)
      Platform::Current().FocusMoved(Handle(), entry);
  };
}

void TLauncherWindow::CreateAccessible() {
  Accessible_ = std::make_unique<TEntryAccessible>(*this, *EntryFocus_, *Menu_, FocusOrder());
  AccessibleLink_ = std::make_shared<AccessibleLink>(*Accessible_);
  if (Platform::HasCurrent() && Handle() != NoWindow)
    Platform::Current().SetAccessible(Handle(), AccessibleLink_);
}

void TLauncherWindow::AccessibleAction(int child) {
  Accessible_->DoDefaultAction(child);
}

bool TLauncherWindow::PreviewKey(const Event& event) {
  Hints_.Cancel();
  if (event.Type == EventType::KeyDown)
    return EntryFocus_->KeyDown(event.Key, event.Shift, event.Repeat);
  return EntryFocus_->KeyUp(event.Key);
}

// Scaled edge by edge, so that buttons which touch in the menu touch on the screen.
void TLauncherWindow::PlaceButton(TSkinSpeedButton& button, const TMenuEntry& entry) {
  const TRect layout = Bounds(ClampCoordinate(entry.X), ClampCoordinate(entry.Y),
                              ClampExtent(entry.Width), ClampExtent(entry.Height));
  const TRect device = Scale_.Apply(layout);
  button.SetTop(device.Top);
  button.SetLeft(device.Left);
  button.SetWidth(device.Width());
  button.SetHeight(device.Height());
  button.SetScale(Scale_);
}

void TLauncherWindow::EntryButtonClick(TComponent* sender) {
  const TMenuEntry* entry = sender ? Menu_->Item(sender->Tag()) : nullptr;
  if (!entry) return;
  EntryFocus_->FocusEntry(sender->Tag());
  TApplication& application = *TApplication::Instance();
  if (!entry->PreRunMessage.empty()) application.ShowNotice(entry->PreRunMessage);
  // The system asked the program to end (log-out) while the notice was open: start nothing.
  if (application.Terminated()) return;
  const bool opened = entry->Action == eaOpen && OpenEntry(*entry);
  if (!entry->AfterRunMessage.empty()) application.ShowNotice(entry->AfterRunMessage);
  if (ClosesAfterClick(*entry, opened)) application.RequestTerminate();
}

// A launch that did not happen keeps the menu open, so that the reader can try another entry.
bool TLauncherWindow::ClosesAfterClick(const TMenuEntry& entry, bool opened) {
  switch (entry.Action) {
    case eaClose:
      return true;
    case eaNone:
      return false;
    case eaOpen:
      break;
  }
  return opened && entry.TerminateAfterStart;
}

// In place of a launch that would silently come to nothing, a notice says why; where the
// desktop speaks for itself, its word is enough. True when something was started.
bool TLauncherWindow::OpenEntry(const TMenuEntry& entry) {
  TApplication& application = *TApplication::Instance();
  HostServices& host = Platform::Current().Host();
  if (!entry.IsLink) {
    if (const std::string failure = SilentOpenFailure(entry.ExePath); !failure.empty()) {
      application.ShowNotice(failure);
      return false;
    }
  }
  const bool opened =
      entry.IsLink ? host.OpenLink(entry.ExePath) : Launch(entry.ExePath, entry.ExeCommandLine);
  if (!opened && !host.ShellReportsOpenFailures())
    application.ShowNotice(FormatMessage(Messages::SLaunchNotOpened, {ShownPath(entry.ExePath)}));
  return opened;
}

// A directory that cannot be made current is no failure: the program still starts.
bool TLauncherWindow::Launch(const std::string& file, const std::string& parameters) {
  const std::string dir = ExtractFilePath(file);
  HostServices& host = Platform::Current().Host();
  host.SetCurrentDir(dir);
  return host.ShellOpen(file, parameters, dir);
}

TLauncherWindow* CreateLauncherWindow(TApplication& application, const std::string& menuFile,
                                      std::optional<TScale> requestedScale) {
  // Point sizes in the menu become pixels at the screen's density.
  SetScreenFontDefaults(Platform::Current().PixelsPerInch());
  // The buttons' hover watch runs on the timer pool.
  DriveTimerPoolFrom(application);
  return application.CreateForm<TLauncherWindow>(menuFile, requestedScale);
}

std::string MenuBesideExecutable() {
  return NormalDir(ExtractFilePath(Platform::Current().Host().ExecutablePath())) + "menu.sfa";
}

std::string MenuFileFor(const std::vector<std::string>& arguments, const std::string& currentDir) {
  const auto option = std::find(arguments.begin(), arguments.end(), MenuFolderOption);
  if (option == arguments.end()) return MenuBesideExecutable();
  if (std::next(option) == arguments.end() || std::next(option)->empty()) {
    throw Exception(std::string(MenuFolderOption) + " needs the path of the menu's folder");
  }
  const std::string& folder = *std::next(option);
  // Made absolute once: a launch changes the current folder.
  const std::string path =
      folder.front() == '/' || currentDir.empty() ? folder : NormalDir(currentDir) + folder;
  return NormalDir(path) + "menu.sfa";
}

int RunLauncher(const std::function<std::unique_ptr<Platform>()>& openPlatform,
                const std::vector<std::string>& arguments, const std::string& currentDir) {
  return RunProgram(openPlatform, [&](TApplication& application) {
    const std::string menuFile = MenuFileFor(arguments, currentDir);
    Platform& platform = Platform::Current();
    // A second start for the same folder (a double-click too many) shows the open menu and
    // ends: no main form, so the loop ends at once.
    if (platform.ClaimInstance(ExtractFilePath(menuFile)) == InstanceClaim::Running) {
      platform.ActivateRunningInstance();
      return;
    }
    try {
      platform.PublishInstanceWindow(CreateLauncherWindow(application, menuFile)->Handle());
    } catch (...) {
      platform.ReleaseInstance();
      throw;
    }
  });
}
