#include "app/Application.h"

#include <cxxabi.h>

#include <cstdio>
#include <memory>
#include <typeinfo>

#include "app/MainIcon.h"
#include "app/MessageForm.h"
#include "base/Exception.h"
#include "base/FileName.h"
#include "base/Format.h"
#include "base/Messages.h"
#include "base/ProcessContext.h"
#include "platform/CodePage.h"

namespace {
struct ApplicationState {
  TApplication* Instance = nullptr;
};

TApplication*& TheApplication() {
  return ProcessContext::Current().Get<ApplicationState>().Instance;
}

Platform* CurrentPlatform() {
  return Platform::HasCurrent() ? &Platform::Current() : nullptr;
}

// A control that holds the mouse holds it on the screen too: a release away from the window
// still comes to its form, wherever the pointer is.
void FollowCaptureOnScreen(TControl* control) {
  Platform* platform = CurrentPlatform();
  if (!platform) return;
  const TForm* form = control ? GetParentForm(control) : nullptr;
  if (form && form->Handle() != NoWindow) {
    platform->SetCapture(form->Handle());
  } else {
    platform->ReleaseCapture();
  }
}

// An 8-bit text cut to at most max bytes, never inside a UTF-8 character.
std::string CutText(const std::string& text, std::size_t max) {
  if (text.size() <= max) return text;
  std::size_t end = max;
  if (TextIsUtf8()) {
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  }
  return text.substr(0, end);
}

std::string ClassNameOf(const std::exception* error) {
  const char* mangled = error ? typeid(*error).name() : "unknown";
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : mangled;
}

std::string ModuleName() {
  Platform* platform = CurrentPlatform();
  if (!platform) return {};
  return std::string(ExtractFileName(platform->Host().ExecutablePath()));
}
}  // namespace

std::string InitialTitle(const std::string& executablePath) {
  std::string name(ExtractFileName(CutText(executablePath, 255)));
  std::size_t dot = name.find('.');
  if (dot != std::string::npos) name = name.substr(0, dot);
  const HostServices& host = Platform::Current().Host();
  std::u32string chars = host.DecodeText(name, host.PathCodePage());
  for (std::size_t i = 1; i < chars.size(); ++i) chars[i] = host.LowerCharacter(chars[i]);
  return host.EncodeText(chars, TextCodePage());
}

std::string AddFullStop(const std::string& text) {
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') return text + ".";
  return text;
}

TApplication::TApplication() : TComponent(nullptr) {
  TheApplication() = this;
  SetFormHost(this);
  SetCaptureChangedHook(FollowCaptureOnScreen);
  if (Platform* platform = CurrentPlatform())
    Title_ = InitialTitle(platform->Host().ExecutablePath());
  std::span<const unsigned char> resource = MainIconResource();
  TMemoryStream stream(std::vector<std::uint8_t>(resource.begin(), resource.end()));
  AppIcon_.LoadFromStream(stream);
  // The application's icon is made at once, so that an image that cannot be made fails its
  // load; the forms then show it or, failing that, the default icon.
  AppIcon_.OnChange = [this](TGraphic&) {
    AppIcon_.HandleNeeded();
    for (TForm* form : TForm::Forms()) form->RefreshIcon();
  };
}

TApplication::~TApplication() {
  Destroying();
  SetFormHost(nullptr);
  SetCaptureChangedHook(nullptr);
  if (TheApplication() == this) TheApplication() = nullptr;
}

TApplication* TApplication::Instance() {
  return TheApplication();
}

std::string TApplication::AppTitle() const {
  return CutText(Title_, MaxTitleLength);
}

void TApplication::SetAppTitle(const std::string& title) {
  Title_ = title;
  ApplyTaskbarTitle();
}

void TApplication::ApplyTaskbarTitle() {
  Platform* platform = CurrentPlatform();
  if (platform && MainForm_) platform->SetTaskbarTitle(MainForm_->Handle(), AppTitle());
}

IconPixels TApplication::DefaultIcon() const {
  return AppIcon_.Empty() ? IconPixels{} : IconToPixels(AppIcon_);
}

void TApplication::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == MainForm_) MainForm_ = nullptr;
}

void TApplication::SystemTerminate() {
  Terminated_ = true;
}

void TApplication::RequestTerminate() {
  if (Platform* platform = CurrentPlatform()) platform->PostQuit();
}

void TApplication::MinimizeRequested() {
  Platform* platform = CurrentPlatform();
  if (platform && MainForm_) platform->Show(MainForm_->Handle(), ShowCommand::Minimize);
}

void TApplication::RunMessageLoop() {
  if (!MainForm_) return;
  ApplyTaskbarTitle();
  Guarded([this] { MainForm_->Show(); });
  while (!Terminated_) HandleMessage();
}

void TApplication::HandleMessage() {
  Platform& platform = Platform::Current();
  Event event;
  if (platform.PeekEvent(event)) {
    Dispatch(event);
  } else {
    Idle();
    if (!Terminated_) platform.WaitEvent();
  }
  if (platform.TakeTerminationRequest()) SystemTerminate();
}

void TApplication::ProcessMessages() {
  Platform& platform = Platform::Current();
  Event event;
  while (!Terminated_ && platform.PeekEvent(event)) Dispatch(event);
  Idle();
}

void TApplication::Dispatch(const Event& event) {
  switch (event.Type) {
    case EventType::Quit:
      Terminated_ = true;
      return;
    case EventType::Timer:
      if (OnTimer) Guarded(OnTimer);
      return;
    default:
      if (TForm* form = TForm::FromHandle(event.Window)) {
        Guarded([form, &event] { form->HandleEvent(event); });
      }
  }
}

void TApplication::Idle() {
  Guarded([this] { TrackMouse(); });
  Guarded([this] { PaintForms(); });
}

// Enter and leave notifications, only when the queue has run empty; a control that another
// control's capture hides hears nothing.
void TApplication::TrackMouse() {
  Platform& platform = Platform::Current();
  TPoint cursor = platform.CursorPos();
  TControl* target = nullptr;
  if (TForm* form = TForm::FromHandle(platform.WindowAt(cursor))) {
    target = form->ControlForTracking(form->ScreenToClient(cursor));
  }
  auto* previous = static_cast<TControl*>(MouseControl_.Get());
  if (target == previous) return;
  TComponentRef targetRef(target);
  TControl* capture = GetCaptureControl();
  if (previous && (!capture || capture == previous)) previous->Perform(CM_MOUSELEAVE);
  target = static_cast<TControl*>(targetRef.Get());
  MouseControl_ = TComponentRef(target);
  capture = GetCaptureControl();
  if (target && (!capture || capture == target)) target->Perform(CM_MOUSEENTER);
}

void TApplication::PaintForms() {
  std::vector<TForm*> forms = TForm::Forms();
  for (TForm* form : forms) {
    if (form->Visible()) form->PaintInvalidated();
  }
}

void TApplication::Guarded(const std::function<void()>& f) {
  try {
    f();
  } catch (...) {
    HandleLoopError();
  }
}

void TApplication::HandleLoopError() {
  SetCaptureControl(nullptr);
  if (Platform* platform = CurrentPlatform()) platform->ReleaseCapture();
  try {
    throw;
  } catch (const EAbort&) {
  } catch (const Exception& error) {
    ShowErrorReport(error);
  } catch (const std::exception& error) {
    ShowErrorBox(Messages::SApplicationError,
                 FormatMessage(Messages::SException,
                               {ClassNameOf(&error), ModuleName(), std::uintptr_t{0}}));
  } catch (...) {
    ShowErrorBox(Messages::SApplicationError,
                 FormatMessage(Messages::SException,
                               {ClassNameOf(nullptr), ModuleName(), std::uintptr_t{0}}));
  }
}

// What a modal window changes around itself: the capture released, the other visible forms
// disabled and the active window remembered.
struct TApplication::TModalSurroundings {
  WindowId PreviousActive = NoWindow;
  std::vector<TComponentRef> Disabled;
};

TApplication::TModalSurroundings TApplication::EnterModal(const TForm* modal) {
  Platform& platform = Platform::Current();
  SetCaptureControl(nullptr);
  platform.ReleaseCapture();
  TModalSurroundings surroundings{platform.ActiveWindow(), {}};
  for (TForm* other : TForm::Forms()) {
    if (other == modal || !other->Visible() || !other->Enabled()) continue;
    other->SetEnabled(false);
    surroundings.Disabled.emplace_back(other);
  }
  return surroundings;
}

// The forms a destroyed one left are skipped; the window active before comes back only when
// asked (a modal window that lost the activation leaves it where the user put it).
void TApplication::LeaveModal(TModalSurroundings& surroundings, bool reactivate) {
  for (TComponentRef& ref : surroundings.Disabled) {
    if (auto* other = static_cast<TForm*>(ref.Get())) other->SetEnabled(true);
  }
  if (reactivate && TForm::FromHandle(surroundings.PreviousActive)) {
    Platform::Current().Activate(surroundings.PreviousActive);
  }
}

// Until the form has a result, is destroyed, or the application ends (which cancels it).
TModalResult TApplication::RunModal(TForm& form) {
  if (MainForm_ && MainForm_ != &form) {
    Platform::Current().SetOwner(form.Handle(), MainForm_->Handle());
  }
  form.SetModalResult(mrNone);
  form.SetModal(true);
  form.Show();
  form.FocusFirstControl();
  TComponentRef self(&form);
  while (self && form.ModalResult() == mrNone) {
    HandleMessage();
    if (Terminated_ && self) form.SetModalResult(mrCancel);
  }
  if (!self) return mrCancel;
  form.SetModal(false);
  return form.ModalResult();
}

TModalResult TApplication::ShowModal(TForm& form) {
  TModalSurroundings surroundings = EnterModal(&form);
  TComponentRef self(&form);
  const TModalResult result = RunModal(form);
  const bool wasActive = self && Platform::Current().ActiveWindow() == form.Handle();
  if (self) form.Hide();
  LeaveModal(surroundings, wasActive);
  return result;
}

void TApplication::ShowNotice(const std::string& text) {
  auto form = std::make_unique<TMessageForm>(this);
  form->SetScale(Scale_);
  form->Build(text, AppTitle(), false);
  ShowModal(*form);
}

void TApplication::ShowErrorReport(const Exception& error) {
  ShowErrorBox(AppTitle(), AddFullStop(error.Message()));
}

// The system's own box, modal to the program's windows; the forms disabled around it as
// around a notice, and the active one active again after.
void TApplication::ShowStandardErrorBox(const std::string& caption, const std::string& text) {
  TModalSurroundings surroundings = EnterModal(nullptr);
  Platform::Current().ShowErrorBox(MainForm_ ? MainForm_->Handle() : NoWindow, caption, text);
  LeaveModal(surroundings, true);
}

// Standard error gets the text too: the usual place for a program's error on POSIX, and the
// only one when no window can be shown.
void TApplication::ShowErrorBox(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  Platform* platform = CurrentPlatform();
  if (!platform) return;
  // The report runs inside the handlers that catch errors: a failure of its own would end the
  // process unreported, so it ends here, with the text on standard error already.
  try {
    if (platform->HasStandardErrorBox()) return ShowStandardErrorBox(caption, text);
    auto form = std::make_unique<TMessageForm>(this);
    form->SetScale(Scale_);
    form->Build(text, caption, true);
    ShowModal(*form);
  } catch (...) {
  }
}
