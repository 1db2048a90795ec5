/*
 * Implements the base control's state and message plumbing. Each setter compares the new value,
 * stores it and announces the change through Perform as a control message, which WndProc routes to
 * an overridable handler; most of those handlers just invalidate. Mouse messages are decoded from
 * WParam and LParam into a shift state and client coordinates, then delivered through MouseDown,
 * MouseUp, MouseMove and Click. The capture control is kept per process context, together with a
 * hook that hears of every change. Positions are worked out by walking the parent chain:
 * ClientOrigin gives screen coordinates, OriginInWindow gives coordinates within the window.
 */
#include "framework/Control.h"

#include "base/ProcessContext.h"
#include "framework/WinControl.h"

namespace {
// One instance per process context: Control is whoever holds the mouse capture, and ChangedHook is
// told of each change of hands.
struct CaptureState {
  TControl* Control = nullptr;
  std::function<void(TControl*)> ChangedHook;
};

CaptureState& Capture() {
  return ProcessContext::Current().Get<CaptureState>();
}
}  // namespace

TControl* GetCaptureControl() {
  return Capture().Control;
}

void SetCaptureControl(TControl* control) {
  CaptureState& capture = Capture();
  // Setting the same control again returns before the hook, so the hook only hears of real
  // changes.
  if (capture.Control == control) return;
  capture.Control = control;
  if (capture.ChangedHook) capture.ChangedHook(control);
}

void SetCaptureChangedHook(std::function<void(TControl*)> hook) {
  Capture().ChangedHook = std::move(hook);
}

// MK_SHIFT maps to bit 1 and MK_CONTROL to bit 4, the platform's Shift and Ctrl bits. Example:
// keys 0x5 (MK_SHIFT with MK_LBUTTON) gives 1 | ssLeft = 9.
TShiftState KeysToShiftState(std::intptr_t keys) {
  TShiftState shift = 0;
  if (keys & MK_SHIFT) shift |= 1;
  if (keys & MK_CONTROL) shift |= 4;
  if (keys & MK_LBUTTON) shift |= ssLeft;
  if (keys & MK_RBUTTON) shift |= ssRight;
  if (keys & MK_MBUTTON) shift |= ssMiddle;
  return shift;
}

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // The lambda captures this, which is why the destructor clears OnChange before the font goes.
  // Any font change ends up in FontChanged, which drops ParentFont_.
  Font_.OnChange = [this](TGraphicsObject*) { FontChanged(); };
}

TControl::~TControl() {
  // csDestroying is set before the parent and the capture are told, so anything reached from
  // RemoveControl can see that the control is going.
  Destroying();
  Font_.OnChange = nullptr;
  // Capture is cleared so that GetCaptureControl never returns a destroyed control; the hook hears
  // of it too.
  if (GetCaptureControl() == this) SetCaptureControl(nullptr);
  if (Parent_) Parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (Parent_ == parent) return;
  // A control cannot be its own parent. Parent_ is never assigned in this method.
  if (parent == this) return;
  if (Parent_) Parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == Left_ && top == Top_ && width == Width_ && height == Height_) return;
  // The old rectangle is invalidated before the change and the new one after it, so both the
  // vacated and the covered area repaint. Example: moving a 10x10 control from (0,0) to (20,0)
  // invalidates both squares.
  InvalidateOnParent();
  Left_ = left;
  Top_ = top;
  Width_ = width;
  Height_ = height;
  InvalidateOnParent();
  if (Parent_ && Align_ != alNone) Parent_->Realign();
}

void TControl::SetAlign(TAlign align) {
  if (Align_ == align) return;
  Align_ = align;
  if (Parent_) Parent_->Realign();
}

void TControl::SetVisible(bool visible) {
  if (Visible_ == visible) return;
  // InvalidateOnParent skips invisible controls, so hiding invalidates while the control is still
  // visible, and showing invalidates only once it is visible.
  if (!visible) InvalidateOnParent();
  Visible_ = visible;
  Perform(CM_VISIBLECHANGED, visible ? 1 : 0);
  if (visible) InvalidateOnParent();
  if (Parent_ && Align_ != alNone) Parent_->Realign();
}

bool TControl::Showing() const {
  // Checked recursively up the chain; a control with no parent reports false here.
  return Visible_ && Parent_ && Parent_->Showing();
}

void TControl::SetEnabled(bool enabled) {
  if (Enabled_ == enabled) return;
  Enabled_ = enabled;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetText(const std::string& text) {
  if (Text_ == text) return;
  Text_ = text;
  Perform(CM_TEXTCHANGED);
}

void TControl::SetParentFont(bool value) {
  if (ParentFont_ == value) return;
  ParentFont_ = value;
  // The parent's font is copied only when following is switched on and a parent exists.
  if (value && Parent_) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetColor(TColor color) {
  if (Color_ == color) return;
  Color_ = color;
  // An explicit colour stops the control from following its parent's colour.
  ParentColor_ = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool value) {
  if (ParentColor_ == value) return;
  ParentColor_ = value;
  if (value && Parent_) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::FontChanged() {
  ParentFont_ = false;
  Perform(CM_FONTCHANGED);
}

void TControl::InvalidateOnParent() {
  if (Parent_ && Visible_) Parent_->InvalidateRect(BoundsRect());
}

void TControl::Invalidate() {
  InvalidateOnParent();
}

void TControl::Update() {
  if (TWinControl* window = WindowControl()) window->PaintInvalidated();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

TPoint TControl::ClientOrigin() const {
  // The control's offset is added to its parent's client origin. Example: parent origin (100,50)
  // with Left 10 and Top 5 gives (110,55).
  if (!Parent_) return {Left_, Top_};
  TPoint origin = Parent_->ClientOrigin();
  return {origin.X + Left_, origin.Y + Top_};
}

TPoint TControl::ClientToScreen(TPoint p) const {
  TPoint origin = ClientOrigin();
  return {p.X + origin.X, p.Y + origin.Y};
}

TPoint TControl::ScreenToClient(TPoint p) const {
  TPoint origin = ClientOrigin();
  return {p.X - origin.X, p.Y - origin.Y};
}

TWinControl* TControl::WindowControl() const {
  const TControl* control = this;
  while (control->Parent_) control = control->Parent_;
  // The cast yields nullptr when the top of the chain is not a TWinControl.
  return const_cast<TWinControl*>(dynamic_cast<const TWinControl*>(control));
}

TPoint TControl::OriginInWindow() const {
  // The topmost control is the window itself, so its origin is the window's client (0,0).
  if (!Parent_) return {0, 0};
  TPoint origin = Parent_->OriginInWindow();
  return {origin.X + Left_, origin.Y + Top_};
}

TRect TControl::VisibleRectInWindow() const {
  // The control's bounds are moved into window coordinates and cut to the parent's visible
  // rectangle, which is itself cut by its own parents in turn.
  if (!Parent_) return ClientRect();
  TPoint origin = Parent_->OriginInWindow();
  TRect mine = BoundsRect().Offset(origin.X, origin.Y);
  return IntersectRect(mine, Parent_->VisibleRectInWindow());
}

std::intptr_t TControl::Perform(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam) {
  // Result starts at 0, so a message that no handler takes returns 0.
  TMessage message{msg, wParam, lParam, 0};
  WndProc(message);
  return message.Result;
}

void TControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
      return WMLButtonDown(message);
    case WM_LBUTTONUP:
      return WMLButtonUp(message);
    case WM_LBUTTONDBLCLK:
      return WMLButtonDblClk(message);
    case WM_RBUTTONDOWN:
      return WMRButtonDown(message);
    case WM_RBUTTONUP:
      return WMRButtonUp(message);
    case WM_MBUTTONDOWN:
      return WMMButtonDown(message);
    case WM_MBUTTONUP:
      return WMMButtonUp(message);
    case WM_MOUSEMOVE:
      return WMMouseMove(message);
    case WM_CANCELMODE:
      return WMCancelMode(message);
    case CM_MOUSEENTER:
      return CMMouseEnter(message);
    case CM_MOUSELEAVE:
      return CMMouseLeave(message);
    case CM_ENABLEDCHANGED:
      return CMEnabledChanged(message);
    case CM_VISIBLECHANGED:
      return CMVisibleChanged(message);
    case CM_FONTCHANGED:
      return CMFontChanged(message);
    case CM_TEXTCHANGED:
      return CMTextChanged(message);
    case CM_COLORCHANGED:
      return CMColorChanged(message);
    case CM_PARENTFONTCHANGED:
      return CMParentFontChanged(message);
    case CM_PARENTCOLORCHANGED:
      return CMParentColorChanged(message);
    case CM_DIALOGCHAR:
      return CMDialogChar(message);
    case CM_DIALOGKEY:
      return CMDialogKey(message);
    default:
      return DefaultHandler(message);
  }
}

bool TControl::MouseCapture() const {
  return GetCaptureControl() == this;
}

void TControl::SetMouseCapture(bool value) {
  if (value) {
    // Setting capture takes it from any other holder, but releasing only drops a capture that this
    // control holds.
    SetCaptureControl(this);
  } else if (GetCaptureControl() == this) {
    SetCaptureControl(nullptr);
  }
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

TPaintTarget TControl::PaintTarget() {
  TPaintTarget target;
  if (TWinControl* window = WindowControl()) window->PaintTargetFor(this, target);
  return target;
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::DeliverMouseDown(TMessage& message, TMouseButton button, TShiftState extra) {
  TPoint p = LParamToPoint(message.LParam);
  MouseDown(button, KeysToShiftState(message.WParam) | extra, p.X, p.Y);
}

void TControl::DeliverMouseUp(TMessage& message, TMouseButton button) {
  TPoint p = LParamToPoint(message.LParam);
  MouseUp(button, KeysToShiftState(message.WParam), p.X, p.Y);
}

void TControl::WMLButtonDown(TMessage& message) {
  // Clicked_ marks a press; the matching release turns it into a click.
  if (ControlStyle_ & csCaptureMouse) SetMouseCapture(true);
  if (ControlStyle_ & csClickEvents) Clicked_ = true;
  DeliverMouseDown(message, mbLeft, 0);
}

void TControl::WMLButtonDblClk(TMessage& message) {
  if (ControlStyle_ & csCaptureMouse) SetMouseCapture(true);
  DeliverMouseDown(message, mbLeft, ssDouble);
}

// The handlers may destroy the control: nothing of it is touched after them.
void TControl::WMLButtonUp(TMessage& message) {
  if (ControlStyle_ & csCaptureMouse) SetMouseCapture(false);
  // Click may destroy the control, so the reference tells whether it still exists afterwards.
  TComponentRef self(this);
  if (Clicked_) {
    Clicked_ = false;
    // A release counts as a click only inside the client rectangle, in client coordinates.
    if (ClientRect().Contains(LParamToPoint(message.LParam))) Click();
    if (!self) return;
  }
  DeliverMouseUp(message, mbLeft);
}

// The capture went elsewhere before the release: the press ends as a release away from the
// control, which clicks nothing.
void TControl::WMCancelMode(TMessage& /*message*/) {
  if (!MouseCapture()) return;
  SetMouseCapture(false);
  // (-1,-1) lies outside the client rectangle of any size, so a pending Clicked_ is dropped
  // without a Click while OnMouseUp still sees the release.
  Perform(WM_LBUTTONUP, 0, PointToLParam({-1, -1}));
}

void TControl::WMRButtonDown(TMessage& message) {
  DeliverMouseDown(message, mbRight, 0);
}
void TControl::WMRButtonUp(TMessage& message) {
  DeliverMouseUp(message, mbRight);
}
void TControl::WMMButtonDown(TMessage& message) {
  DeliverMouseDown(message, mbMiddle, 0);
}
void TControl::WMMButtonUp(TMessage& message) {
  DeliverMouseUp(message, mbMiddle);
}

void TControl::WMMouseMove(TMessage& message) {
  TPoint p = LParamToPoint(message.LParam);
  MouseMove(KeysToShiftState(message.WParam), p.X, p.Y);
}

void TControl::CMEnabledChanged(TMessage&) {
  Invalidate();
}
void TControl::CMFontChanged(TMessage&) {
  Invalidate();
}
void TControl::CMTextChanged(TMessage&) {
  Invalidate();
}
void TControl::CMColorChanged(TMessage&) {
  Invalidate();
}

void TControl::CMParentFontChanged(TMessage&) {
  if (!ParentFont_ || !Parent_) return;
  // ParentFont_ is set again after Assign, because a font change reaching FontChanged clears it.
  Font_.Assign(Parent_->Font());
  ParentFont_ = true;
}

void TControl::CMParentColorChanged(TMessage&) {
  if (!ParentColor_ || !Parent_) return;
  SetColor(Parent_->Color());
  // SetColor clears ParentColor_, so the flag is restored to keep following the parent.
  ParentColor_ = true;
}
