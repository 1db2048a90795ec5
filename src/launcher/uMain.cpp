#include "launcher/uMain.h"

#include <algorithm>

#include "app/Application.h"
#include "app/ProgramEntry.h"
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

// Loads a picture from the file the menu names, as the file system has it; an error names
// the path as the menu composed it, never the name found for it.
void LoadMenuPicture(TGraphic& picture, const std::string& path) {
  TFileStream file(Platform::Current().ResolvePath(path), path);
  picture.LoadFromStream(file);
}

// Why the desktop would not open file, where it would not say so itself; empty when nothing
// stands in the way.
std::string SilentOpenFailure(const std::string& file) {
  const Platform& platform = Platform::Current();
  if (platform.ShellReportsOpenFailures()) return {};
  const std::string resolved = platform.ResolvePath(file);
  const std::optional<FileStatus> status = platform.QueryFileStatus(resolved);
  if (!status) return FormatMessage(Messages::SLaunchFileMissing, {file});
  if (status->IsRegularFile && IsWindowsProgram(resolved) && !platform.HasOpenHandler(resolved))
    return FormatMessage(Messages::SLaunchWindowsProgram, {file});
  return {};
}

int ClampCoordinate(std::int32_t value) {
  return std::clamp(value, -MaxButtonCoordinate, MaxButtonCoordinate);
}

int ClampExtent(std::int32_t value) {
  return std::clamp(value, 0, MaxButtonCoordinate);
}

}  // namespace

// The stored layout follows the screen once the scale is known, and the scale once the
// picture's scaled size is.
TForm1::TForm1(TComponent* owner, std::optional<TScale> requestedScale) : TForm(owner) {
  CreateStoredLayout();
  const int pixelsPerInch = Platform::Current().PixelsPerInch();
  Dir_ = NormalDir(ExtractFilePath(Platform::Current().ExecutablePath()));
  MenuInfo_ = std::make_unique<TOrvaneInfo>(Dir_ + "menu.sfa");
  RequestedScale_ = requestedScale;
  Scale_ = MenuScale(*MenuInfo_, pixelsPerInch, RequestedScale_);
  TApplication::Instance()->SetScale(Scale_);
  SetTextIsUtf8(MenuInfo_->Encoding() == teUtf8);
  LoadBackground();
  TApplication::Instance()->SetScale(Scale_);  // unscaled after all when the picture is too large
  LayoutPixelsPerInch_ = LayoutPixelsPerInch(pixelsPerInch, Scale_);
  ScaleStoredLayout(LayoutPixelsPerInch_);
  StoredTemplate_ = btnTemplate->BoundsRect();
  ScaleTemplate();
  SetTitles();
  LoadIcon();
  CreateButtons();
}

TForm1::~TForm1() = default;

void TForm1::CreateStoredLayout() {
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

  ImgList = new TSkinBitmapList(this);
  ImgList->SetDefaultCompressed(true);

  RunPanel = new TSkinBackPanel(this);
  RunPanel->SetParent(this);
  RunPanel->SetBounds(0, 0, 320, 240);
  RunPanel->SetAlign(alClient);
  RunPanel->Bevel().SetMode(bmCustom);
  RunPanel->Bevel().SetStandardStyle(lsSingleLowered);
  RunPanel->SetImageList(ImgList);

  btnTemplate = new TSkinSpeedButton(this);
  btnTemplate->SetParent(RunPanel);
  btnTemplate->SetBounds(7, 6, 233, 24);
  btnTemplate->SetStyle(ubsExplorer);
  btnTemplate->SetEnterColor(clLime);
  btnTemplate->SetEnterColorChange(true);
  btnTemplate->SetParentFont(false);
  btnTemplate->Font().SetName("Times New Roman");
  btnTemplate->Font().SetHeight(-19);
  btnTemplate->Font().SetColor(clYellow);
  btnTemplate->Font().SetCharset(RUSSIAN_CHARSET);
  btnTemplate->Font().SetStyle({fsBold});
  btnTemplate->FontFX().SetStyle(tdSunkenShadow);
  btnTemplate->FontFX().SetColor(0, clBlack);
  btnTemplate->FontFX().SetColor(1, clBlack);
  btnTemplate->OnClick = [this](TComponent* sender) { btnTemplateClick(sender); };
}

// At another pixels-per-inch value the form's font follows the screen; when its text height
// then differs from the design's, the children's places, sizes and own fonts follow it.
void TForm1::ScaleStoredLayout(int pixelsPerInch) {
  if (pixelsPerInch == DesignPixelsPerInch) return;
  Font().SetHeight(MulDiv(Font().Height(), pixelsPerInch, DesignPixelsPerInch));
  TCanvas canvas;
  canvas.Font().Assign(Font());
  const int textHeight = canvas.TextHeight("0");
  if (textHeight == DesignTextHeight || textHeight <= 0) return;
  for (TControl* control :
       {static_cast<TControl*>(RunPanel), static_cast<TControl*>(btnTemplate)}) {
    control->SetBounds(MulDiv(control->Left(), textHeight, DesignTextHeight),
                       MulDiv(control->Top(), textHeight, DesignTextHeight),
                       MulDiv(control->Width(), textHeight, DesignTextHeight),
                       MulDiv(control->Height(), textHeight, DesignTextHeight));
    if (!control->ParentFont())
      control->Font().SetHeight(MulDiv(control->Font().Height(), textHeight, DesignTextHeight));
  }
}

void TForm1::LoadBackground() {
  auto* item = new TSkinBitmapListItem(ImgList);
  Background_ = item;
  LoadMenuPicture(item->GetBitmap(), MenuInfo_->Background());
  Picture_.Assign(item->GetBitmap());
  ScalePicture(item->GetBitmap());
  ImgList->Add(item);
  SetWidth(item->GetBitmap().Width());
  SetHeight(item->GetBitmap().Height());
}

void TForm1::ScalePicture(TBitmap& picture) {
  if (Scale_.IsOne()) return;
  const int width = Scale_.Apply(picture.Width());
  const int height = Scale_.Apply(picture.Height());
  if (width > MaxScaledPictureSide || height > MaxScaledPictureSide) {
    Scale_ = {};
    return;
  }
  picture.Resample(width, height);
}

// What the constructor does not overwrite of the template (a menu without entries) is scaled
// with the window too.
void TForm1::ScaleTemplate() {
  const TRect device = Scale_.Apply(StoredTemplate_);
  btnTemplate->SetBounds(device.Left, device.Top, device.Width(), device.Height());
  btnTemplate->SetScale(Scale_);
}

void TForm1::ScreenDensityChanged(int pixelsPerInch, const TRect& suggested) {
  Scale_ = MenuScale(*MenuInfo_, pixelsPerInch, RequestedScale_);
  TBitmap& picture = Background_->GetBitmap();
  picture.Assign(Picture_);
  ScalePicture(picture);
  RunPanel->GetIMLChange(ImgList);
  TApplication::Instance()->SetScale(Scale_);
  LayoutPixelsPerInch_ = LayoutPixelsPerInch(pixelsPerInch, Scale_);
  SetBounds(suggested.Left, suggested.Top, picture.Width(), picture.Height());
  ScaleTemplate();
  ScaleButtons();
}

void TForm1::ScaleButtons() {
  for (int i = 0; i < MenuInfo_->ProgCount(); ++i) {
    const TProgInfo* entry = MenuInfo_->Item(i);
    TSkinSpeedButton* button = entry ? FindButton(i) : nullptr;
    if (!button) break;
    PlaceButton(*button, *entry);
    button->Font().SetHeight(LayoutFontHeight(entry->Font, LayoutPixelsPerInch_));
  }
}

TSkinSpeedButton* TForm1::FindButton(int tag) const {
  if (btnTemplate->Tag() == tag) return btnTemplate;
  for (int i = 0; i < btnTemplate->ComponentCount(); ++i) {
    auto* button = dynamic_cast<TSkinSpeedButton*>(btnTemplate->Components(i));
    if (button && button->Tag() == tag) return button;
  }
  return nullptr;
}

void TForm1::SetTitles() {
  TApplication::Instance()->SetAppTitle(MenuInfo_->AppTaskName());
  SetCaption(MenuInfo_->AppName());
}

void TForm1::LoadIcon() {
  if (MenuInfo_->Icon().empty()) return;
  TIcon& appIcon = TApplication::Instance()->AppIcon();
  LoadMenuPicture(appIcon, MenuInfo_->Icon());
  Icon().Assign(appIcon);
}

TSkinSpeedButton* TForm1::ButtonFor(int index) {
  if (index == 0) return btnTemplate;
  auto* button = new TSkinSpeedButton(btnTemplate);
  button->SetParent(btnTemplate->Parent());
  button->SetEnterColorChange(btnTemplate->EnterColorChange());
  button->FontFX().Assign(&btnTemplate->FontFX());
  button->SetStyle(btnTemplate->Style());
  button->OnClick = btnTemplate->OnClick;
  return button;
}

void TForm1::CreateButtons() {
  for (int i = 0; i < MenuInfo_->ProgCount(); ++i) {
    const TProgInfo* entry = MenuInfo_->Item(i);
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
  }
}

// Scaled edge by edge, so that buttons which touch in the menu touch on the screen.
void TForm1::PlaceButton(TSkinSpeedButton& button, const TProgInfo& entry) {
  const TRect layout = Bounds(ClampCoordinate(entry.X), ClampCoordinate(entry.Y),
                              ClampExtent(entry.Width), ClampExtent(entry.Height));
  const TRect device = Scale_.Apply(layout);
  button.SetTop(device.Top);
  button.SetLeft(device.Left);
  button.SetWidth(device.Width());
  button.SetHeight(device.Height());
  button.SetScale(Scale_);
}

void TForm1::btnTemplateClick(TComponent* sender) {
  const TProgInfo* entry = sender ? MenuInfo_->Item(sender->Tag()) : nullptr;
  if (!entry) return;
  TApplication& application = *TApplication::Instance();
  if (!entry->PreRunMessage.empty()) application.ShowNotice(entry->PreRunMessage);
  // The system asked the program to end (log-out) while the notice was open: start nothing.
  if (application.Terminated()) return;
  // In place of a launch that would silently come to nothing; the steps after it still run.
  if (const std::string failure = SilentOpenFailure(entry->ExePath); !failure.empty())
    application.ShowNotice(failure);
  else
    Launch(entry->ExePath, entry->ExeCommandLine);
  if (!entry->AfterRunMessage.empty()) application.ShowNotice(entry->AfterRunMessage);
  if (entry->TerminateAfterStart) application.RequestTerminate();
}

// Nothing is reported when the directory or the open fails: the launcher reads no result.
void TForm1::Launch(const std::string& file, const std::string& parameters) {
  const std::string dir = ExtractFilePath(file);
  Platform& platform = Platform::Current();
  platform.SetCurrentDir(dir);
  platform.ShellOpen(file, parameters, dir);
}

TForm1* CreateMainForm(TApplication& application, std::optional<TScale> requestedScale) {
  // Point sizes in the menu become pixels at the screen's density.
  SetScreenFontDefaults(Platform::Current().PixelsPerInch());
  // The buttons' hover watch runs on the timer pool.
  DriveTimerPoolFrom(application);
  return application.CreateForm<TForm1>(requestedScale);
}

int RunLauncher(const std::function<std::unique_ptr<Platform>()>& openPlatform) {
  return RunProgram(openPlatform, [](TApplication& application) { CreateMainForm(application); });
}
