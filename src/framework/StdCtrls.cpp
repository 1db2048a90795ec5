/*
 * Paints and drives two controls: a label drawn on its parent's surface and a push button with a
 * window of its own. Each property setter repaints only when the value really changes. The button
 * turns a mouse press, the Space key, or Enter and Esc as dialog keys into one Click, which first
 * hands ModalResult to the parent form. Pressed_ holds the sunken look while the mouse or Space is
 * held down.
 */
#include "framework/StdCtrls.h"

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 65, 17);
  SetControlStyle(ControlStyle() | csReplicatable);
}

void TLabel::SetWordWrap(bool value) {
  if (WordWrap_ == value) return;
  WordWrap_ = value;
  Invalidate();
}

void TLabel::SetAlignment(TAlignment value) {
  if (Alignment_ == value) return;
  Alignment_ = value;
  Invalidate();
}

void TLabel::SetShowAccelChar(bool value) {
  if (ShowAccelChar_ == value) return;
  ShowAccelChar_ = value;
  Invalidate();
}

void TLabel::SetTransparent(bool value) {
  if (Transparent_ == value) return;
  Transparent_ = value;
  Invalidate();
}

unsigned TLabel::DrawTextFlags() const {
  // Left alignment adds no flag. Tabs are always expanded, and & marks are processed unless
  // ShowAccelChar is off.
  unsigned flags = DT_EXPANDTABS;
  // A word wider than the label is broken rather than cut off at its edge.
  if (WordWrap_) flags |= DT_WORDBREAK | DT_EDITCONTROL;
  if (Alignment_ == taCenter) flags |= DT_CENTER;
  if (Alignment_ == taRightJustify) flags |= DT_RIGHT;
  if (!ShowAccelChar_) flags |= DT_NOPREFIX;
  return flags;
}

void TLabel::Paint() {
  TCanvas& canvas = Canvas();
  TRect rect = ClientRect();
  if (!Transparent_) {
    canvas.Brush().Color = Color();
    canvas.Brush().Style = bsSolid;
    canvas.FillRect(rect);
  }
  // A clear brush keeps the text from painting a box behind it, so a transparent label shows its
  // parent between the letters.
  canvas.Brush().Style = bsClear;
  canvas.Font().Assign(Font());
  if (!Enabled()) canvas.Font().SetColor(clGrayText);
  canvas.DrawTextEx(Caption(), rect, DrawTextFlags());
}

TButton::TButton(TComponent* owner) : TCustomControl(owner) {
  // 75 by 25, reachable by Tab, and it holds the mouse capture while pressed, so the release
  // reaches it even outside its bounds.
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
  SetControlStyle((ControlStyle() | csCaptureMouse) & ~(csClickEvents | csAcceptsControls));
}

void TButton::SetDefault(bool value) {
  if (Default_ == value) return;
  Default_ = value;
  Invalidate();
}

void TButton::SetPressed(bool value) {
  if (Pressed_ == value) return;
  Pressed_ = value;
  Invalidate();
}

// The form learns the result before the handler runs; either may end the form's modal state.
void TButton::Click() {
  if (ModalResult_ != mrNone) {
    if (TForm* form = GetParentForm(this)) form->SetModalResult(ModalResult_);
  }
  TCustomControl::Click();
}

void TButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // The base handler may run an event that destroys the button; self is checked afterwards so that
  // no member is touched in that case.
  TComponentRef self(this);
  TCustomControl::MouseDown(button, shift, x, y);
  if (!self || button != mbLeft || !Enabled()) return;
  MouseTracking_ = true;
  SetPressed(true);
}

void TButton::MouseMove(TShiftState shift, int x, int y) {
  TComponentRef self(this);
  TCustomControl::MouseMove(shift, x, y);
  // While tracking, dragging out of the button raises its face and dragging back in sinks it
  // again.
  if (self && MouseTracking_) SetPressed(ClientRect().Contains({x, y}));
}

void TButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TComponentRef self(this);
  TCustomControl::MouseUp(button, shift, x, y);
  if (!self || button != mbLeft || !MouseTracking_) return;
  MouseTracking_ = false;
  // The hit test runs before the pressed look is dropped, and Click runs last because its handler
  // may close the form or free the button. A release at (80,10) on a 75-wide button misses and
  // gives no click.
  bool clicked = ClientRect().Contains({x, y});
  SetPressed(false);
  if (clicked) Click();
}

void TButton::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_KEYDOWN:
      if (message.WParam != Keys::VK_SPACE) break;
      SpaceDown_ = true;
      SetPressed(true);
      message.Result = 1;
      return;
    case WM_KEYUP:
      // A key-up with no key-down of its own, such as Space pressed while another control had the
      // focus, goes to the base handler and clicks nothing.
      if (message.WParam != Keys::VK_SPACE || !SpaceDown_) break;
      SpaceDown_ = false;
      SetPressed(false);
      message.Result = 1;
      Click();
      return;
    case WM_CHAR:
      if (message.WParam == ' ') message.Result = 1;
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The dark frame and the dotted mark depend on focus, so a focus change repaints.
      Invalidate();
      return;
    default:
      break;
  }
  TCustomControl::WndProc(message);
}

void TButton::CMDialogKey(TMessage& message) {
  bool answers = (message.WParam == Keys::VK_RETURN && Default_) ||
                 (message.WParam == Keys::VK_ESCAPE && Cancel_);
  // CanFocus fails for a hidden button or for one under a disabled parent, so such a button never
  // answers Enter or Esc. Result 1 ends TWinControl::Broadcast, so only the first answering button
  // in its parent's list clicks.
  if (!answers || !CanFocus()) return;
  message.Result = 1;
  Click();
}

void TButton::DrawFrame(TRect& rect, TColor color) {
  TCanvas& canvas = Canvas();
  canvas.Brush().Color = color;
  canvas.Brush().Style = bsSolid;
  canvas.FillRect({rect.Left, rect.Top, rect.Right, rect.Top + 1});
  canvas.FillRect({rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom});
  canvas.FillRect({rect.Left, rect.Top, rect.Left + 1, rect.Bottom});
  canvas.FillRect({rect.Right - 1, rect.Top, rect.Right, rect.Bottom});
  // Each frame shrinks the rectangle by one pixel per side so the next lands inside it. A pressed
  // 75×25 default button gets its dark frame at the edge and its shadow frame inside that, leaving
  // 71 by 21.
  rect = rect.Inflate(-1, -1);
}

// Every other pixel of the rectangle's outline.
void TButton::DrawFocusMark(const TRect& rect) {
  TCanvas& canvas = Canvas();
  canvas.Brush().Color = clBtnText;
  canvas.Brush().Style = bsSolid;
  for (int x = rect.Left; x < rect.Right; x += 2) {
    canvas.FillRect({x, rect.Top, x + 1, rect.Top + 1});
    canvas.FillRect({x, rect.Bottom - 1, x + 1, rect.Bottom});
  }
  for (int y = rect.Top; y < rect.Bottom; y += 2) {
    canvas.FillRect({rect.Left, y, rect.Left + 1, y + 1});
    canvas.FillRect({rect.Right - 1, y, rect.Right, y + 1});
  }
}

void TButton::Paint() {
  TCanvas& canvas = Canvas();
  TRect rect = ClientRect();
  canvas.Brush().Color = clBtnFace;
  canvas.Brush().Style = bsSolid;
  // The whole face is filled here, which is why WMEraseBkgnd may skip erasing.
  canvas.FillRect(rect);
  if (Default_ || Focused()) DrawFrame(rect, clWindowFrame);
  if (Pressed_) {
    DrawFrame(rect, clBtnShadow);
  } else {
    canvas.DrawEdge(rect, EDGE_RAISED, BF_RECT | BF_ADJUST);
  }
  TRect text = ClientRect();
  // The caption is laid out on the full client rectangle, not on what the frames left, and moves
  // one pixel right and down while pressed.
  if (Pressed_) text = text.Offset(1, 1);
  canvas.Brush().Style = bsClear;
  canvas.Font().Assign(Font());
  canvas.Font().SetColor(Enabled() ? clBtnText : clGrayText);
  canvas.DrawTextEx(Caption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (Focused()) DrawFocusMark(ClientRect().Inflate(-4, -4));
}
