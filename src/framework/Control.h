#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/Geometry.h"
#include "framework/Component.h"
#include "framework/ControlMessages.h"
#include "graphics/Color.h"
#include "graphics/Font.h"
#include "platform/PixelView.h"

class TWinControl;

enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };

using TControlStyle = std::uint32_t;
inline constexpr TControlStyle csAcceptsControls = 1;
inline constexpr TControlStyle csCaptureMouse = 2;
inline constexpr TControlStyle csClickEvents = 4;
inline constexpr TControlStyle csOpaque = 8;
inline constexpr TControlStyle csDoubleClicks = 16;
inline constexpr TControlStyle csReplicatable = 32;

using TMouseEvent =
    std::function<void(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TComponent* sender, TShiftState shift, int x, int y)>;

// Where a control draws: its window's pixels, the control's client origin in them, and the
// part it may touch (both in the window's client coordinates).
struct TPaintTarget {
  PixelView View;
  TPoint Origin;
  TRect Clip;
  bool operator==(const TPaintTarget& o) const {
    return View.Pixels == o.View.Pixels && View.Width == o.View.Width &&
           View.Height == o.View.Height && Origin == o.Origin && Clip == o.Clip;
  }
};

// A visible element: placed on a parent, sized, shown or hidden, enabled or not, with a
// caption, a font and a colour, and reached by messages (handlers named after them).
class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return Parent_; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return Left_; }
  int Top() const { return Top_; }
  int Width() const { return Width_; }
  int Height() const { return Height_; }
  void SetLeft(int value) { SetBounds(value, Top_, Width_, Height_); }
  void SetTop(int value) { SetBounds(Left_, value, Width_, Height_); }
  void SetWidth(int value) { SetBounds(Left_, Top_, value, Height_); }
  void SetHeight(int value) { SetBounds(Left_, Top_, Width_, value); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(Left_, Top_, Width_, Height_); }
  virtual TRect ClientRect() const { return {0, 0, Width_, Height_}; }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }

  TAlign Align() const { return Align_; }
  void SetAlign(TAlign align);

  bool Visible() const { return Visible_; }
  virtual void SetVisible(bool visible);
  // Visible with every parent up to a window that is itself shown.
  virtual bool Showing() const;
  bool Enabled() const { return Enabled_; }
  void SetEnabled(bool enabled);

  const std::string& Caption() const { return Text_; }
  void SetCaption(const std::string& text) { SetText(text); }
  const std::string& Text() const { return Text_; }
  void SetText(const std::string& text);

  TFont& Font() { return Font_; }
  const TFont& Font() const { return Font_; }
  void SetFont(const TFont& font) { Font_.Assign(font); }
  bool ParentFont() const { return ParentFont_; }
  void SetParentFont(bool value);
  TColor Color() const { return Color_; }
  void SetColor(TColor color);
  bool ParentColor() const { return ParentColor_; }
  void SetParentColor(bool value);

  TControlStyle ControlStyle() const { return ControlStyle_; }
  void SetControlStyle(TControlStyle style) { ControlStyle_ = style; }

  // The area is painted again on the window's next paint.
  virtual void Invalidate();
  // Paints whatever of the window is invalid now.
  void Update();
  void Repaint();

  // The screen position of the control's client (0, 0).
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;
  // The window (parentless windowed control) the control shows in; nullptr when none.
  TWinControl* WindowControl() const;
  // The client origin in the window's client coordinates: no platform is asked, so a point
  // of a window event stays right even when the window has moved since.
  TPoint OriginInWindow() const;
  // The control's rectangle in its window's client coordinates, cut to its parents.
  TRect VisibleRectInWindow() const;

  std::intptr_t Perform(std::uint32_t msg, std::intptr_t wParam = 0, std::intptr_t lParam = 0);
  virtual void WndProc(TMessage& message);

  bool MouseCapture() const;
  void SetMouseCapture(bool value);

  virtual void Click();
  // Where the control draws now: inside its window's paint pass, or at once (the area is
  // then presented with the window's next presentation).
  TPaintTarget PaintTarget();
  // While the window is on its way to the screen and cannot show a picture yet: the control
  // makes ready what its first paint would otherwise wait for (fonts and their glyphs).
  virtual void PrepareToPaint() {}

  TNotifyEvent OnClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

 protected:
  virtual void Paint() {}
  // Called before each Paint of a paint pass.
  virtual void BeginPaint() {}
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void FontChanged();

  virtual void WMLButtonDown(TMessage& message);
  virtual void WMLButtonUp(TMessage& message);
  void WMCancelMode(TMessage& message);
  virtual void WMLButtonDblClk(TMessage& message);
  virtual void WMRButtonDown(TMessage& message);
  virtual void WMRButtonUp(TMessage& message);
  virtual void WMMButtonDown(TMessage& message);
  virtual void WMMButtonUp(TMessage& message);
  virtual void WMMouseMove(TMessage& message);
  virtual void CMMouseEnter(TMessage&) {}
  virtual void CMMouseLeave(TMessage&) {}
  virtual void CMEnabledChanged(TMessage& message);
  virtual void CMVisibleChanged(TMessage&) {}
  virtual void CMFontChanged(TMessage& message);
  virtual void CMTextChanged(TMessage& message);
  virtual void CMColorChanged(TMessage& message);
  virtual void CMParentFontChanged(TMessage& message);
  virtual void CMParentColorChanged(TMessage& message);
  virtual void CMDialogChar(TMessage&) {}
  virtual void CMDialogKey(TMessage&) {}
  // Messages no handler took.
  virtual void DefaultHandler(TMessage&) {}

 private:
  friend class TWinControl;
  void DeliverMouseDown(TMessage& message, TMouseButton button, TShiftState extra);
  void DeliverMouseUp(TMessage& message, TMouseButton button);
  void InvalidateOnParent();

  TWinControl* Parent_ = nullptr;
  int Left_ = 0;
  int Top_ = 0;
  int Width_ = 0;
  int Height_ = 0;
  TAlign Align_ = alNone;
  bool Visible_ = true;
  bool Enabled_ = true;
  bool ParentFont_ = true;
  bool ParentColor_ = true;
  bool Clicked_ = false;
  std::string Text_;
  TFont Font_;
  TColor Color_ = clWindow;
  TControlStyle ControlStyle_ = csCaptureMouse | csClickEvents | csDoubleClicks;
};

// The one control that gets every mouse message from a press until the release.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* control);
// Called whenever the capture changes hands, so the platform can follow (set by the shell).
void SetCaptureChangedHook(std::function<void(TControl* control)> hook);
