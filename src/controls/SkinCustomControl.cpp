/*
 * Gives a windowed control an image list and a background it can offer to the controls on it. A
 * TSkinChangeLink ties the control to the list, and list changes reach GetIMLChange. GetIMLChange
 * repaints and sends CM_SKINBACKCHANGED to the children. Each child repaints if it is transparent
 * and passes the message on, so the change travels down the tree. A transparent control paints by
 * copying from the bitmap of the nearest ancestor that supplies one, at the offset given by
 * BackMapPoint.
 */
#include "controls/SkinCustomControl.h"

TSkinCustomControl::TSkinCustomControl(TComponent* owner)
    : TCustomControl(owner), ChangeLink_(std::make_unique<TSkinChangeLink>()) {
  ChangeLink_->OnChange = [this](TComponent* sender) { GetIMLChange(sender); };
}

TSkinCustomControl::~TSkinCustomControl() {
  ChangeLink_->OnChange = nullptr;
  ChangeLink_.reset();
  // Stops the list from notifying a control that no longer exists.
  if (ImageList_) RemoveFreeNotification(ImageList_);
}

// The link is detached through its own record: a dying list has let go of it already.
void TSkinCustomControl::DetachImageList() {
  while (ChangeLink_->Sender) ChangeLink_->Sender->UnRegisterChanges(ChangeLink_.get());
}

void TSkinCustomControl::SetImageList(TSkinCustomImageList* list) {
  // Detaching comes first even for the same list, so setting it again does not list the link
  // twice. The free notification is kept only when the list stays the same.
  DetachImageList();
  if (ImageList_ && ImageList_ != list) RemoveFreeNotification(ImageList_);
  ImageList_ = list;
  if (list) {
    list->RegisterChanges(ChangeLink_.get());
    list->FreeNotification(this);
  }
  GetIMLChange(nullptr);
}

void TSkinCustomControl::SetIndex(int which, int value) {
  // Any which other than 0 selects ListIndex.
  int& field = which == 0 ? ImageIndex_ : ListIndex_;
  if (value < 0 || value == field) return;
  field = value;
  if (ImageList_) GetIMLChange(nullptr);
}

void TSkinCustomControl::SetTransparent(bool value) {
  if (Transparent_ == value) return;
  Transparent_ = value;
  // Clearing csOpaque when transparent means the control no longer claims to cover its whole area.
  SetControlStyle(value ? ControlStyle() & ~csOpaque : ControlStyle() | csOpaque);
  GetIMLChange(nullptr);
}

TSkinCustomControl* TSkinCustomControl::SkinParent() const {
  return dynamic_cast<TSkinCustomControl*>(Parent());
}

bool TSkinCustomControl::BackBitmapCheck() {
  if (!Transparent_) return false;
  TSkinCustomControl* parent = SkinParent();
  // The answer comes from up the chain: this level and each skin ancestor must be transparent
  // until some override answers; a parent that is not a skin control ends the chain with false.
  return parent && parent->BackBitmapCheck();
}

const Surface* TSkinCustomControl::BackBitmap() {
  if (!BackBitmapCheck()) return nullptr;
  // In this version the check above is true only through a parent, so SkinParent is not null here.
  return SkinParent()->BackBitmap();
}

bool TSkinCustomControl::BackDrawArea(TCanvas& canvas, const TRect& rect, TPoint point, int) {
  return ParentBackDrawArea(canvas, rect, point);
}

bool TSkinCustomControl::ParentBackDrawArea(TCanvas& canvas, const TRect& rect, TPoint point) {
  if (IsLoading() || IsDestroying() || !BackBitmapCheck()) return false;
  const Surface* bitmap = BackBitmap();
  if (!bitmap) return false;
  TPoint origin = BackMapPoint({0, 0});
  // The source point is rect shifted by this control's origin in the supplying ancestor's
  // coordinates, and then by point.
  canvas.CopyRect(rect, *bitmap, {rect.Left + origin.X + point.X, rect.Top + origin.Y + point.Y});
  return true;
}

TPoint TSkinCustomControl::BackMapPoint(TPoint point) {
  TSkinCustomControl* parent = SkinParent();
  if (!parent) return point;
  TPoint mine = parent->BackMapPoint({Left(), Top()});
  // Example: a control at (10, 20) on a top skin parent, 104 by 104 with a 100 by 100 client area,
  // maps (5, 5) to (17, 27); half the size difference is taken as the border on each side.
  return {mine.X + point.X + (Width() - ClientWidth()) / 2,
          mine.Y + point.Y + (Height() - ClientHeight()) / 2};
}

bool TSkinCustomControl::CheckOptimized() {
  return BackBitmapCheck();
}

bool TSkinCustomControl::GetEmpty() {
  return IMLEmpty();
}

bool TSkinCustomControl::IMLEmpty() {
  return !ImageList_ || !ImageList_->IsValidItem(ListIndex_, ImageIndex_);
}

void TSkinCustomControl::GetIMLChange(const void* sender) {
  GetChange(sender);
  BroadcastBackChanged();
}

void TSkinCustomControl::GetChange(const void*) {
  if (!IsLoading()) Invalidate();
}

void TSkinCustomControl::BroadcastBackChanged() {
  NotifyControls(CM_SKINBACKCHANGED);
}

void TSkinCustomControl::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // A list being freed is dropped through SetImageList(nullptr), which also repaints.
  if (operation == opRemove && component == ImageList_) SetImageList(nullptr);
}

void TSkinCustomControl::WndProc(TMessage& message) {
  if (message.Msg == CM_SKINBACKCHANGED) return CMSkinBackChanged(message);
  TCustomControl::WndProc(message);
}

void TSkinCustomControl::CMMouseEnter(TMessage& message) {
  TCustomControl::CMMouseEnter(message);
  if (OnMouseEnter) OnMouseEnter(this);
}

void TSkinCustomControl::CMMouseLeave(TMessage& message) {
  TCustomControl::CMMouseLeave(message);
  if (OnMouseExit) OnMouseExit(this);
}

// A child that shows this control's background drops what it showed and tells its own.
void TSkinCustomControl::CMSkinBackChanged(TMessage&) {
  if (Transparent_ && !IsLoading()) Invalidate();
  // An opaque control still forwards the message, so transparent controls deeper in the tree hear
  // of the change.
  BroadcastBackChanged();
}
