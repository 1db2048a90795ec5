/*
 * Adds enter, exit and bounds events to a windowless control. TSkinBaseControl takes the
 * background-changed message out of WndProc, but its CheckOptimized answers false, so only
 * subclasses that override it repaint on that message.
 */
#include "controls/SkinControl.h"

#include "controls/SkinCustomControl.h"

void TSkinControl::SetBounds(int left, int top, int width, int height) {
  // The comparison has to come before the base call, which overwrites the old values; no event
  // fires for an unchanged rectangle or while loading.
  const bool changed = left != Left() || top != Top() || width != Width() || height != Height();
  TGraphicControl::SetBounds(left, top, width, height);
  if (changed && !IsLoading()) BoundsChange();
}

void TSkinControl::BoundsChange() {
  if (OnBoundsChange) OnBoundsChange(this);
}

void TSkinControl::FireMouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TSkinControl::FireMouseExit() {
  if (OnMouseExit) OnMouseExit(this);
}

void TSkinControl::MouseEnter() {
  FireMouseEnter();
}

void TSkinControl::MouseExit() {
  FireMouseExit();
}

void TSkinControl::GetChange(const void*) {
  if (!IsLoading()) Invalidate();
}

void TSkinControl::CMMouseEnter(TMessage& message) {
  TGraphicControl::CMMouseEnter(message);
  MouseEnter();
}

void TSkinControl::CMMouseLeave(TMessage& message) {
  TGraphicControl::CMMouseLeave(message);
  MouseExit();
}

TSkinCustomControl* TSkinBaseControl::SkinParent() const {
  return dynamic_cast<TSkinCustomControl*>(Parent());
}

bool TSkinBaseControl::CheckOptimized() {
  return false;
}

void TSkinBaseControl::WndProc(TMessage& message) {
  if (message.Msg == CM_SKINBACKCHANGED) return CMSkinBackChanged(message);
  TSkinControl::WndProc(message);
}

void TSkinBaseControl::CMSkinBackChanged(TMessage&) {
  // GetChange repaints only when the control reports that it paints its parent's background.
  if (!IsLoading() && CheckOptimized()) GetChange(nullptr);
}
