#include "preview/MenuPreview.h"

#include <utility>

#include "app/Application.h"
#include "base/Exception.h"
#include "base/Printable.h"
#include "check/MenuCheck.h"
#include "launcher/LauncherWindow.h"
#include "launcher/Menu.h"
#include "profile/Paths.h"

namespace {

class QuitHeld {
 public:
  explicit QuitHeld(PreviewPlatform& platform) : Platform_(platform) { Platform_.HoldQuit(true); }
  ~QuitHeld() { Platform_.HoldQuit(false); }
  QuitHeld(const QuitHeld&) = delete;
  QuitHeld& operator=(const QuitHeld&) = delete;

 private:
  PreviewPlatform& Platform_;
};

}  // namespace

MenuPreview::MenuPreview(PreviewPlatform& platform, std::string menuDir, std::ostream& out,
                         bool edit)
    : Platform_(platform), MenuFile_(NormalDir(menuDir) + "menu.sfa"), Out_(out) {
  if (!edit) return;
  Editor_ = std::make_unique<MenuEditor>(platform, MenuFile_, out);
  Editor_->OnViewChanged = [this](int entry) { MoveButton(entry); };
  Outlines_ = true;
  Platform_.SetEditView(&Editor_->View());
  Platform_.SetEventFilter([this](const Event& event) { return Editor_->HandleEvent(event); });
}

MenuPreview::~MenuPreview() {
  Platform_.SetOutlines(NoWindow, nullptr);
  Platform_.SetEditView(nullptr);
  Platform_.SetEventFilter(nullptr);
}

void MenuPreview::Run() {
  Load();
  for (;;) {
    if (Application_) {
      Application_->HandleMessage();
      if (Application_->Terminated()) return;
    } else if (!WaitWithoutWindow()) {
      return;
    }
    Reload(Platform_.TakeReloadRequest());
    if (Platform_.TakeOutlineToggle()) {
      Outlines_ = !Outlines_;
      ShowOutlines();
    }
  }
}

// The window, the application and its title and icon are made anew, as at the launcher's
// start; the old ones go first, so that no state of the last load stays.
void MenuPreview::Load() {
  RememberWindow();
  DropWindow();
  Out_ << "loading " << Printable(MenuFile_) << "\n";
  WatchMenuFiles();
  TellFindings();
  try {
    BuildWindow();
    if (Editor_) Editor_->Attach(Form_->Handle(), &Form_->Menu(), Form_->Scale());
  } catch (const Exception& error) {
    DropWindow();
    Out_ << "the launcher would stop here: " << Printable(AddFullStop(error.Message())) << "\n"
         << "waiting for the next change\n";
  } catch (const std::exception& error) {
    DropWindow();
    Out_ << "the window cannot be made: " << Printable(error.what()) << "\n"
         << "waiting for the next change\n";
  }
  Out_.flush();
}

void MenuPreview::DropWindow() {
  if (Editor_) Editor_->Attach(NoWindow, nullptr, {});
  Platform_.SetOutlines(NoWindow, nullptr);
  Form_ = nullptr;
  Application_.reset();
}

void MenuPreview::BuildWindow() {
  Application_ = std::make_unique<TApplication>();
  Form_ = CreateLauncherWindow(*Application_, MenuFile_);
  HoldClicksQuit();
  // The task-bar title, as the loop's start gives it.
  Application_->SetAppTitle(Application_->AppTitle());
  if (Place_) {
    Form_->SetPosition(poDesigned);
    Form_->SetBounds(Place_->X, Place_->Y, Form_->Width(), Form_->Height());
  }
  if (WasActive_) {
    Form_->Show();
  } else {
    Form_->ShowInactive();
  }
  ShowOutlines();
}

void MenuPreview::RememberWindow() {
  if (!Form_) return;
  // The system's word: the author may have moved the window since it was shown.
  const TRect bounds = Platform_.Bounds(Form_->Handle());
  Place_ = TPoint{bounds.Left, bounds.Top};
  WasActive_ = Platform_.ActiveWindow() == Form_->Handle();
}

void MenuPreview::TellFindings() {
  const TFindings findings = CheckMenu(MenuFile_, TCheckOptions{Platform_.PixelsPerInch()});
  for (const TFinding& finding : findings) Out_ << FindingText(finding) << "\n";
  Out_ << FindingsSummary(findings) << "\n";
}

// The menu file and the picture and icon it names now; a change of those names is a change
// of the menu file, which brings the new names.
std::vector<std::string> MenuPreview::MenuFiles() const {
  std::vector<std::string> files{MenuFile_};
  try {
    const TMenu menu(MenuFile_);
    for (const std::string& name : {menu.Background(), menu.Icon()}) {
      if (!name.empty()) files.push_back(Platform_.Host().ResolvePath(name));
    }
  } catch (const Exception&) {
    // The menu file alone: check and the load tell what is wrong with it.
  }
  return files;
}

void MenuPreview::WatchMenuFiles() {
  const std::vector<std::string> files = MenuFiles();
  OtherFiles_.assign(files.begin() + 1, files.end());
  OtherStates_ = OtherFileStates();
  if (!Platform_.WatchFiles(files))
    Out_ << "some of the menu's files cannot be watched: press F5 to reload\n";
}

// A click does what the launcher's does, on a platform that tells the launch instead of
// running it; the end the entry asks for is told, and the preview stays.
void MenuPreview::HoldClicksQuit() {
  TLauncherWindow* form = Form_;
  PreviewPlatform& platform = Platform_;
  std::ostream& out = Out_;
  const auto click = [form, &platform, &out](TComponent* sender) {
    if (sender) out << "Prog_" << sender->Tag() + 1 << " clicked\n";
    const QuitHeld held(platform);
    form->EntryButtonClick(sender);
    out.flush();
  };
  // The window closed while a click's notice is open ends the preview, as it ends the
  // launcher.
  form->OnClose = [&platform](TComponent*, TCloseAction&) { platform.HoldQuit(false); };
  form->TemplateButton->OnClick = click;
  for (int i = 0; i < form->TemplateButton->ComponentCount(); ++i) {
    if (auto* button = dynamic_cast<TControl*>(form->TemplateButton->Components(i)))
      button->OnClick = click;
  }
}

void MenuPreview::ShowOutlines() {
  if (!Form_) return;
  Platform_.SetOutlines(Form_->Handle(), Outlines_ ? &Form_->Menu() : nullptr, Form_->Scale(),
                        Form_->LayoutDensity());
  Form_->Invalidate();
}

bool MenuPreview::WaitWithoutWindow() {
  Platform_.WaitEvent();
  Event event;
  while (Platform_.PeekEvent(event)) {
    if (event.Type == EventType::Quit) return false;
  }
  return !Platform_.TakeTerminationRequest();
}

void MenuPreview::Reload(PreviewPlatform::ReloadRequest request) {
  using enum PreviewPlatform::ReloadRequest;
  if (request == ReloadKey || (request == FileChange && !OnlyEditorWrote())) Load();
}

bool MenuPreview::OnlyEditorWrote() const {
  return Editor_ && Editor_->IsOwnWrite() && OtherFileStates() == OtherStates_;
}

std::vector<std::optional<FileStatus>> MenuPreview::OtherFileStates() const {
  std::vector<std::optional<FileStatus>> states;
  for (const std::string& file : OtherFiles_)
    states.push_back(Platform_.Host().QueryFileStatus(file));
  return states;
}

void MenuPreview::MoveButton(int entry) {
  if (!Form_) return;
  const std::vector<TRect>& places = Editor_->View().Places;
  const auto move = [&](TComponent* component) {
    auto* button = dynamic_cast<TControl*>(component);
    if (!button || button->Tag() != entry) return false;
    const TRect device = Form_->Scale().Apply(places[static_cast<std::size_t>(entry)]);
    button->SetBounds(device.Left, device.Top, device.Width(), device.Height());
    return true;
  };
  if (entry >= 0 && static_cast<std::size_t>(entry) < places.size() &&
      !move(Form_->TemplateButton)) {
    for (int i = 0; i < Form_->TemplateButton->ComponentCount(); ++i) {
      if (move(Form_->TemplateButton->Components(i))) break;
    }
  }
  Form_->Invalidate();
}
