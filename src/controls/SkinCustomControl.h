#pragma once

#include <cstdint>
#include <memory>

#include "base/Geometry.h"
#include "controls/BitmapList.h"
#include "framework/WinControl.h"
#include "graphics/Canvas.h"

// Sent by a panel to its children when the background it offers them has changed.
inline constexpr std::uint32_t CM_SKINBACKCHANGED = 0xB0CE;

// A windowed control of the library: a picture from an image list, mouse enter and exit
// events, and the background it can offer to the controls on it.
class TSkinCustomControl : public TCustomControl {
 public:
  explicit TSkinCustomControl(TComponent* owner);
  ~TSkinCustomControl() override;

  TSkinCustomImageList* ImageList() const { return ImageList_; }
  void SetImageList(TSkinCustomImageList* list);
  int ImageIndex() const { return ImageIndex_; }
  int ListIndex() const { return ListIndex_; }
  // which 0 is ImageIndex, 1 ListIndex; negative and unchanged values are ignored.
  void SetIndex(int which, int value);
  bool Transparent() const { return Transparent_; }
  void SetTransparent(bool value);

  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseExit;

  // The background this control offers the controls on it.
  virtual bool BackBitmapCheck();
  virtual const Surface* BackBitmap();
  virtual bool BackDrawArea(TCanvas& canvas, const TRect& rect, TPoint point, int mode);
  virtual TPoint BackMapPoint(TPoint point);
  virtual bool CheckOptimized();
  virtual bool GetEmpty();
  bool IMLEmpty();

  // The link's callback: the list changed.
  virtual void GetIMLChange(const void* sender);
  virtual void GetChange(const void* sender);
  void BroadcastBackChanged();

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void WndProc(TMessage& message) override;
  void CMMouseEnter(TMessage& message) override;
  void CMMouseLeave(TMessage& message) override;
  virtual void CMSkinBackChanged(TMessage& message);
  // The path of a control that shows its parent's background.
  bool ParentBackDrawArea(TCanvas& canvas, const TRect& rect, TPoint point);
  TSkinCustomControl* SkinParent() const;

 private:
  void DetachImageList();

  TSkinCustomImageList* ImageList_ = nullptr;
  int ImageIndex_ = 0;
  int ListIndex_ = 0;
  bool Transparent_ = false;
  std::unique_ptr<TSkinChangeLink> ChangeLink_;
};
