#pragma once

#include <memory>
#include <span>
#include <vector>

#include "framework/Control.h"
#include "graphics/Canvas.h"
#include "graphics/Surface.h"

// A control with its own region of its window's surface and children of its own, painted in
// z-order over it. A parentless one is a window: it keeps the surface, collects the areas
// invalidated anywhere in it, and paints them in one pass.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(Controls_.size()); }
  TControl* Controls(int index) const { return Controls_.at(index); }
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  // Sends the message to every child until one sets a result.
  void Broadcast(TMessage& message);
  void NotifyControls(std::uint32_t msg);

  // The topmost visible windowless child that contains the point (client coordinates).
  TControl* ControlAtPos(TPoint p, bool allowDisabled) const;
  // The control the mouse at a point of this window reaches: the deepest enabled windowed
  // control, or its topmost enabled windowless child there; nullptr over a disabled one.
  TControl* ControlForMouse(TPoint windowPoint) const;
  // The control under a point for the enter and leave tracking: disabled ones included.
  TControl* ControlForTracking(TPoint windowPoint) const;

  bool TabStop() const { return TabStop_; }
  void SetTabStop(bool value) { TabStop_ = value; }
  // Showing, and enabled with every parent.
  bool CanFocus() const;
  bool Focused() const;
  void SetFocus();

  void Realign();
  void SetBounds(int left, int top, int width, int height) override;
  void SetVisible(bool visible) override;
  void Invalidate() override;
  // Invalidates a part of the client area.
  void InvalidateRect(const TRect& clientRect);
  void Loaded() override;

  TPoint ClientOrigin() const override;
  bool Showing() const override;

  // For a window: paints the invalidated areas in one pass and presents them together with
  // what controls drew at once since the last presentation.
  void PaintInvalidated();
  bool HasInvalidArea() const;
  // For a window: takes a mouse message at a point of its client area and routes it.
  void DispatchMouse(std::uint32_t msg, TPoint windowPoint, std::intptr_t keys);
  // For a window: its pixels, sized to the client area: the system's own picture of the window
  // where it keeps one, else a surface of the control's own.
  PixelView WindowSurface();

 protected:
  virtual void AlignControls(TControl* control, TRect& rect);
  virtual void AdjustClientRect(TRect&) {}
  virtual void PaintWindowed(const TRect& clip);
  void PrepareVisibleToPaint();
  // For a window: shows the listed areas of WindowSurface on the screen.
  virtual void PresentWindow(std::span<const TRect>) {}
  // For a window: the system's own picture of it at the size, drawn into in place and shown
  // without a copy; empty where the system keeps none.
  virtual PixelView SystemPixels(TPoint /*size*/) { return {}; }
  // For a window: false while a picture of it cannot reach the screen; its invalid areas wait.
  virtual bool ShowsPicture() const { return true; }

  void WndProc(TMessage& message) override;
  virtual void WMEraseBkgnd(TMessage& message);
  virtual void WMSize(TMessage& message);
  virtual void WMMove(TMessage&) {}
  void CMColorChanged(TMessage& message) override;
  void CMFontChanged(TMessage& message) override;
  void CMDialogChar(TMessage& message) override;
  void CMDialogKey(TMessage& message) override;

 private:
  TPoint LocalPoint(const TControl& target, TPoint windowPoint) const;
  friend class TControl;
  struct TWindowPaint;
  TWindowPaint& WindowPaint();
  void AddInvalid(const TRect& windowRect);
  void AddDrawnAtOnce(const TRect& windowRect);
  bool PaintTargetFor(const TControl* control, TPaintTarget& target);
  void PaintControl(TControl* control, const TRect& clip);
  void PaintOwnLayer(const TRect& windowRect);
  bool CoveredByWindowedChild(const TRect& windowRect) const;

  std::vector<TControl*> Controls_;
  std::unique_ptr<TWindowPaint> WindowPaint_;
  bool Aligning_ = false;
  bool TabStop_ = false;
};

// Points a canvas at where a control draws now (see TControl::PaintTarget).
// A new paint or a new place resets the canvas (its clip rectangle included); repeated uses
// within one paint keep what the painter set.
void BindCanvas(TCanvas& canvas, const TPaintTarget& target, TPaintTarget& bound, bool& isBound);

// A windowed control that paints itself on its Canvas.
class TCustomControl : public TWinControl {
 public:
  using TWinControl::TWinControl;
  TCanvas& Canvas();

 protected:
  void BeginPaint() override { CanvasBound_ = false; }

 private:
  TCanvas Canvas_;
  TPaintTarget Bound_;
  bool CanvasBound_ = false;
};

// A windowless control: it paints with its own Canvas onto its parent's surface, clipped to
// itself, inside the parent's paint pass or at once.
class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
  TCanvas& Canvas();

 protected:
  void BeginPaint() override { CanvasBound_ = false; }

 private:
  TCanvas Canvas_;
  TPaintTarget Bound_;
  bool CanvasBound_ = false;
};
