#include "framework/Form.h"

#include "base/Exception.h"
#include "base/ProcessContext.h"

#include <algorithm>

namespace {
struct ScreenState {
  TFormHost* Host = nullptr;
  std::vector<TForm*> Forms;
};

ScreenState& Screen() {
  return ProcessContext::Current().Get<ScreenState>();
}

std::vector<TForm*>& FormList() {
  return Screen().Forms;
}

TFormHost* Host() {
  return Screen().Host;
}

Platform* CurrentPlatform() {
  return Platform::HasCurrent() ? &Platform::Current() : nullptr;
}

std::uint32_t ButtonDownMessage(TMouseButton button) {
  if (button == mbRight) return WM_RBUTTONDOWN;
  if (button == mbMiddle) return WM_MBUTTONDOWN;
  return WM_LBUTTONDOWN;
}

std::uint32_t ButtonUpMessage(TMouseButton button) {
  if (button == mbRight) return WM_RBUTTONUP;
  if (button == mbMiddle) return WM_MBUTTONUP;
  return WM_LBUTTONUP;
}

std::intptr_t ButtonKey(TMouseButton button) {
  if (button == mbRight) return MK_RBUTTON;
  if (button == mbMiddle) return MK_MBUTTON;
  return MK_LBUTTON;
}

// The monitor holding the larger part of a rectangle; the first one when none does.
std::size_t MonitorOf(const std::vector<TRect>& monitors, const TRect& r) {
  std::size_t best = 0;
  long long bestArea = -1;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    TRect common = IntersectRect(monitors[i], r);
    long long area = static_cast<long long>(common.Width()) * common.Height();
    if (area > bestArea) {
      best = i;
      bestArea = area;
    }
  }
  return best;
}
}  // namespace

void SetFormHost(TFormHost* host) {
  Screen().Host = host;
}

TPoint ScreenCenterPosition(const TRect& screen, int outerWidth, int outerHeight) {
  int left = (screen.Width() - outerWidth) / 2;
  int top = (screen.Height() - outerHeight) / 2;
  return {screen.Left + std::max(left, 0), screen.Top + std::max(top, 0)};
}

// An icon whose picture cannot be made shows as the default icon: showing it is never the
// place where its failure is reported.
IconPixels IconToPixels(TIcon& icon) {
  const TIconPicture* picture = nullptr;
  try {
    picture = icon.Picture();
  } catch (const Exception&) {
    return {};
  }
  if (!picture || picture->IsStockIcon) return {};
  IconPixels pixels;
  pixels.Width = picture->Width();
  pixels.Height = picture->Height();
  pixels.Argb.reserve(static_cast<std::size_t>(pixels.Width) * pixels.Height);
  for (int y = 0; y < pixels.Height; ++y) {
    for (int x = 0; x < pixels.Width; ++x) {
      pixels.Argb.push_back((std::uint32_t{picture->AlphaAt(x, y)} << 24) |
                            (picture->Color.Pixel(x, y) & 0xFFFFFFu));
    }
  }
  return pixels;
}

TForm* GetParentForm(const TControl* control) {
  while (control && control->Parent()) control = control->Parent();
  return const_cast<TForm*>(dynamic_cast<const TForm*>(control));
}

TForm::TForm(TComponent* owner, TFormBorderStyle style)
    : TCustomControl(owner), BorderStyle_(style) {
  SetVisible(false);
  SetColor(clBtnFace);
  FormList().push_back(this);
  Icon_.OnChange = [this](TGraphic&) { RefreshIcon(); };
  CreateWindowHandle();
}

TForm::~TForm() {
  Destroying();
  auto& forms = FormList();
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  if (Window_ != NoWindow) {
    if (Platform* platform = CurrentPlatform()) platform->DestroyWindow(Window_);
  }
}

TForm* TForm::FromHandle(WindowId window) {
  for (TForm* form : FormList()) {
    if (form->Window_ == window && window != NoWindow) return form;
  }
  return nullptr;
}

const std::vector<TForm*>& TForm::Forms() {
  return FormList();
}

namespace {

WindowKind KindOf(TFormBorderStyle style) {
  if (style == bsDialog) return WindowKind::Dialog;
  if (style == bsNone) return WindowKind::Popup;
  return WindowKind::Normal;
}

}  // namespace

void TForm::CreateWindowHandle() {
  Platform* platform = CurrentPlatform();
  if (!platform) return;
  if (Window_ != NoWindow) platform->DestroyWindow(Window_);
  Window_ = platform->NewWindow(KindOf(BorderStyle_));
  Frame_ = platform->Frame(Window_);
  platform->SetCaption(Window_, Caption());
  platform->SetBounds(Window_, BoundsRect());
  RefreshIcon();
  TakeBoundsFromPlatform();
}

// A window is made anew only when it must be of another kind: making one is a round trip to
// the window system, and on Windows one of the costliest steps of starting.
void TForm::SetBorderStyle(TFormBorderStyle style) {
  if (BorderStyle_ == style) return;
  const bool sameKind = KindOf(style) == KindOf(BorderStyle_);
  BorderStyle_ = style;
  if (sameKind)
    RefreshIcon();
  else
    CreateWindowHandle();
}

// A dialog frame shows no title-bar icon; the others show their own or the application's.
void TForm::RefreshIcon() {
  Platform* platform = CurrentPlatform();
  if (!platform || Window_ == NoWindow || BorderStyle_ == bsDialog || BorderStyle_ == bsNone)
    return;
  if (!Icon_.Empty()) {
    platform->SetIcon(Window_, IconToPixels(Icon_));
  } else {
    platform->SetIcon(Window_, Host() ? Host()->DefaultIcon() : IconPixels{});
  }
}

void TForm::SetBounds(int left, int top, int width, int height) {
  if (width != Width() || height != Height()) KeepClientSize_ = false;
  TCustomControl::SetBounds(left, top, width, height);
  Platform* platform = CurrentPlatform();
  if (!platform || Window_ == NoWindow) return;
  if (platform->Bounds(Window_) != BoundsRect()) platform->SetBounds(Window_, BoundsRect());
  TakeBoundsFromPlatform();
}

// The platform may refuse a size (a minimum window size); the form keeps what it got.
void TForm::TakeBoundsFromPlatform() {
  TRect actual = CurrentPlatform()->Bounds(Window_);
  if (actual == BoundsRect()) return;
  TCustomControl::SetBounds(actual.Left, actual.Top, actual.Width(), actual.Height());
}

void TForm::SetWidth(int value) {
  KeepClientSize_ = false;
  TCustomControl::SetWidth(value);
}

void TForm::SetHeight(int value) {
  KeepClientSize_ = false;
  TCustomControl::SetHeight(value);
}

void TForm::SetClientWidth(int value) {
  SetWidth(value + Frame_.Left + Frame_.Right);
  KeepClientSize_ = true;
}

void TForm::SetClientHeight(int value) {
  SetHeight(value + Frame_.Top + Frame_.Bottom);
  KeepClientSize_ = true;
}

// A window manager frames a window only once it is shown. A form sized by its client area
// then grows by the frame, so that its contents are not cut; one sized by its outer bounds
// keeps them and its client area shrinks.
void TForm::FollowFrame() {
  Platform* platform = CurrentPlatform();
  if (!platform || Window_ == NoWindow) return;
  const FrameExtents frame = platform->Frame(Window_);
  if (frame == Frame_) return;
  const TRect client = ClientRect();
  Frame_ = frame;
  if (KeepClientSize_) {
    SetBounds(Left(), Top(), client.Width() + frame.Left + frame.Right,
              client.Height() + frame.Top + frame.Bottom);
    KeepClientSize_ = true;
  }
  Realign();
}

TRect TForm::ClientRect() const {
  return {0, 0, std::max(Width() - Frame_.Left - Frame_.Right, 0),
          std::max(Height() - Frame_.Top - Frame_.Bottom, 0)};
}

// Asked of the platform while the window exists: a window manager frames and places a window
// after it is shown, without telling.
TPoint TForm::ClientOrigin() const {
  if (Platform* platform = Window_ != NoWindow ? CurrentPlatform() : nullptr)
    return ::ClientToScreen(*platform, Window_, TPoint{0, 0});
  return {Left() + Frame_.Left, Top() + Frame_.Top};
}

void TForm::SetVisible(bool visible) {
  if (visible == Visible()) return;
  ApplyShow(visible ? ShowCommand::Show : ShowCommand::Hide);
}

void TForm::ShowInactive() {
  if (!Visible()) ApplyShow(ShowCommand::ShowInactive);
}

void TForm::ApplyShow(ShowCommand command) {
  const bool visible = command != ShowCommand::Hide;
  if (visible) ApplyPosition();
  TCustomControl::SetVisible(visible);
  Platform* platform = CurrentPlatform();
  if (!platform || Window_ == NoWindow) return;
  platform->Show(Window_, command);
  if (command == ShowCommand::Show && BorderStyle_ != bsNone) platform->Activate(Window_);
}

// Centred when first shown; afterwards the form keeps its place.
void TForm::ApplyPosition() {
  if (Position_ != poScreenCenter) return;
  Position_ = poDesigned;
  Platform* platform = CurrentPlatform();
  if (!platform) return;
  TPoint p = ScreenCenterPosition(platform->ScreenBounds(), Width(), Height());
  SetBounds(p.X, p.Y, Width(), Height());
  std::vector<TRect> monitors = platform->Monitors();
  TForm* active = FromHandle(platform->ActiveWindow());
  if (monitors.size() < 2 || !active || active == this) return;
  std::size_t target = MonitorOf(monitors, active->BoundsRect());
  if (target == MonitorOf(monitors, BoundsRect())) return;
  p = ScreenCenterPosition(monitors[target], Width(), Height());
  SetBounds(p.X, p.Y, Width(), Height());
}

void TForm::Close() {
  if (Modal_) {
    ModalResult_ = mrCancel;
    return;
  }
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  if (!canClose) return;
  TCloseAction action = caHide;
  TComponentRef self(this);
  if (OnClose) OnClose(this, action);
  if (!self || action == caNone) return;
  if (TFormHost* host = Host(); host && host->IsMainForm(this)) {
    host->MainFormClosed();
  } else if (action == caHide) {
    Hide();
  } else if (action == caMinimize && Host()) {
    Host()->MinimizeRequested();
  }
}

void TForm::SetActiveControl(TWinControl* control) {
  if (ActiveControl_ == control) return;
  TWinControl* previous = ActiveControl_;
  ActiveControl_ = control;
  if (previous) previous->RemoveFreeNotification(this);
  if (control) control->FreeNotification(this);
  if (previous) previous->Perform(WM_KILLFOCUS);
  if (control && ActiveControl_ == control) control->Perform(WM_SETFOCUS);
}

void TForm::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == opRemove && component == ActiveControl_) ActiveControl_ = nullptr;
}

namespace {
TWinControl* FirstFocusable(TWinControl* parent) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(parent->Controls(i));
    if (!child) continue;
    if (child->TabStop() && child->CanFocus()) return child;
    if (TWinControl* inner = FirstFocusable(child)) return inner;
  }
  return nullptr;
}
}  // namespace

void TForm::FocusFirstControl() {
  if (ActiveControl_ && ActiveControl_->CanFocus()) return;
  if (TWinControl* first = FirstFocusable(this)) SetActiveControl(first);
}

TControl* TForm::FocusedControl() {
  if (ActiveControl_ && ActiveControl_->CanFocus()) return ActiveControl_;
  return this;
}

void TForm::HandleEvent(const Event& event) {
  switch (event.Type) {
    case EventType::MouseMove:
    case EventType::MouseDown:
    case EventType::MouseUp:
      return HandleMouse(event);
    case EventType::KeyDown:
    case EventType::KeyUp:
      return HandleKey(event);
    case EventType::Char:
      return HandleChar(event);
    case EventType::Close:
      return Close();
    case EventType::Paint:
      return InvalidateRect(event.Area);
    case EventType::Resize:
      FollowFrame();
      TakeBoundsFromPlatform();
      return Invalidate();
    case EventType::Activate:
      return FocusFirstControl();
    case EventType::Minimize:
      if (TFormHost* host = Host(); host && host->IsMainForm(this)) host->MinimizeRequested();
      return;
    case EventType::Density:
      return ScreenDensityChanged(event.Key, event.Area);
    case EventType::CaptureLost:
      return CaptureLost();
    case EventType::AccessibleAction:
      // As any input, none while a modal box has the window disabled.
      if (Enabled()) AccessibleAction(event.Key);
      return;
    default:
      return;
  }
}

void TForm::HandleMouse(const Event& event) {
  if (!Enabled()) return;
  std::uint32_t msg = WM_MOUSEMOVE;
  if (event.Type == EventType::MouseDown) {
    msg = ButtonDownMessage(event.Button);
    MouseKeys_ |= ButtonKey(event.Button);
  } else if (event.Type == EventType::MouseUp) {
    msg = ButtonUpMessage(event.Button);
    MouseKeys_ &= ~ButtonKey(event.Button);
  }
  std::intptr_t keys = MouseKeys_ | ((event.Shift & ssShift) ? MK_SHIFT : 0) |
                       ((event.Shift & ssCtrl) ? MK_CONTROL : 0);
  if (msg == WM_LBUTTONDOWN && !GetCaptureControl()) {
    auto* target = dynamic_cast<TWinControl*>(ControlForMouse(event.Position));
    if (target && target != this && target->TabStop() && target->CanFocus()) target->SetFocus();
  }
  DispatchMouse(msg, event.Position, keys);
}

// The buttons held down are up as far as this window knows: their releases go elsewhere.
void TForm::CaptureLost() {
  MouseKeys_ = 0;
  TControl* capture = GetCaptureControl();
  if (capture && GetParentForm(capture) == this) capture->Perform(WM_CANCELMODE);
}

// Enter and Esc go first to the controls that answer them (default and cancel buttons). A
// held Enter, Space or Esc clicks once: its repeats would close the notice that its click opens.
void TForm::HandleKey(const Event& event) {
  if (!Enabled()) return;
  if (event.Type == EventType::KeyDown && event.Repeat &&
      (event.Key == Keys::VK_RETURN || event.Key == Keys::VK_SPACE || event.Key == Keys::VK_ESCAPE))
    return;
  if (PreviewKey(event)) return;
  TComponentRef self(this);
  if (event.Type == EventType::KeyDown &&
      (event.Key == Keys::VK_RETURN || event.Key == Keys::VK_ESCAPE) && event.Shift == 0) {
    if (Perform(CM_DIALOGKEY, event.Key) != 0) return;
    if (!self) return;
  }
  TControl* focused = FocusedControl();
  focused->Perform(event.Type == EventType::KeyDown ? WM_KEYDOWN : WM_KEYUP, event.Key,
                   static_cast<std::intptr_t>(event.Shift));
}

// A character the focused control does not take may be a control's accelerator.
void TForm::HandleChar(const Event& event) {
  if (!Enabled()) return;
  // Accelerators compare characters, so the code point goes on, never a byte of the text.
  const auto code = static_cast<std::intptr_t>(event.Char);
  TControl* focused = FocusedControl();
  if (focused != this && focused->Perform(WM_CHAR, code) != 0) return;
  Perform(CM_DIALOGCHAR, code);
}

void TForm::PresentWindow(std::span<const TRect> rects) {
  Platform* platform = CurrentPlatform();
  if (!platform || Window_ == NoWindow) return;
  platform->Present(Window_, WindowSurface(), rects);
}

PixelView TForm::SystemPixels(TPoint size) {
  Platform* platform = CurrentPlatform();
  if (!platform || Window_ == NoWindow) return {};
  return platform->WindowPixels(Window_, size);
}

bool TForm::ShowsPicture() const {
  Platform* platform = CurrentPlatform();
  return !platform || Window_ == NoWindow || platform->ShowsPicture(Window_);
}

void TForm::CMEnabledChanged(TMessage& message) {
  TCustomControl::CMEnabledChanged(message);
  if (Platform* platform = CurrentPlatform(); platform && Window_ != NoWindow) {
    platform->EnableInput(Window_, Enabled());
  }
}

void TForm::CMTextChanged(TMessage&) {
  if (Platform* platform = CurrentPlatform(); platform && Window_ != NoWindow) {
    platform->SetCaption(Window_, Caption());
  }
}
