#pragma once

#include "framework/WinControl.h"

class TSkinCustomControl;

// A windowless control of the library: mouse enter and exit events and a bounds-change event.
class TSkinControl : public TGraphicControl {
 public:
  explicit TSkinControl(TComponent* owner) : TGraphicControl(owner) {}

  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseExit;
  TNotifyEvent OnBoundsChange;

  void SetBounds(int left, int top, int width, int height) override;

 protected:
  virtual void BoundsChange();
  virtual void MouseEnter();
  virtual void MouseExit();
  virtual void GetChange(const void* sender);
  virtual bool GetEmpty() { return true; }

  void CMMouseEnter(TMessage& message) override;
  void CMMouseLeave(TMessage& message) override;
  void FireMouseEnter();
  void FireMouseExit();
};

// A windowless control that can paint the background its parent offers.
class TSkinBaseControl : public TSkinControl {
 public:
  explicit TSkinBaseControl(TComponent* owner) : TSkinControl(owner) {}

  // The parent when it is one of the library's windowed controls.
  TSkinCustomControl* SkinParent() const;
  virtual bool CheckOptimized();

 protected:
  virtual void GetIMLChange(const void* sender) { GetChange(sender); }
  void WndProc(TMessage& message) override;
  virtual void CMSkinBackChanged(TMessage& message);
};
