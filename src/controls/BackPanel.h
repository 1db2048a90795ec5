#pragma once

#include <memory>

#include "controls/Bevel.h"
#include "controls/SkinCustomControl.h"
#include "graphics/Surface.h"

// A panel: the button face colour, opaque.
class TSkinCustomPanel : public TSkinCustomControl {
 public:
  explicit TSkinCustomPanel(TComponent* owner);
};

// A panel with a frame whose width is taken off the area of aligned children.
class TSkinCustomBevelPanel : public TSkinCustomPanel {
 public:
  explicit TSkinCustomBevelPanel(TComponent* owner);
  ~TSkinCustomBevelPanel() override;

  TSkinBevel& Bevel() { return *Bevel_; }
  void SetBevel(const TSkinBevel& bevel) { Bevel_->Assign(&bevel); }
  // No frame, no window border and no picture.
  bool GetEmpty() override;
  void GetChange(const void* sender) override;

 protected:
  void AdjustClientRect(TRect& rect) override;

 private:
  std::unique_ptr<TSkinBevel> Bevel_;
};

// A panel that lays its list's picture out once into a buffer of its own size, paints from
// it, and hands the controls on it the piece of it under them. A picture that covers the
// whole panel is its own buffer: laid out at 1:1 from the top left it would be copied
// unchanged, so it is shared instead.
class TSkinCustomParentPanel : public TSkinCustomBevelPanel {
 public:
  explicit TSkinCustomParentPanel(TComponent* owner);
  ~TSkinCustomParentPanel() override;

  // Nothing until the first build.
  const Surface* BackBuffer() const { return BackBuffer_.get(); }

  bool BackBitmapCheck() override;
  const Surface* BackBitmap() override;
  bool BackDrawArea(TCanvas& canvas, const TRect& rect, TPoint point, int mode) override;
  TPoint BackMapPoint(TPoint point) override;
  bool CheckOptimized() override;
  const std::vector<std::uint32_t>* GetPalette();

  void GetIMLChange(const void* sender) override;
  // forced: lay the picture out again even when the buffer still covers the panel.
  void CreateBack(bool forced);

 protected:
  void Paint() override;
  void WMSize(TMessage& message) override;
  void WMMove(TMessage& message) override;
  void WMEraseBkgnd(TMessage& message) override;

 private:
  void FillControl(TCanvas& canvas);
  bool BufferCoversClient() const;

  bool SharePicture();

  // What the panel shows: its own laid-out buffer, or the shared picture.
  std::shared_ptr<const Surface> BackBuffer_;
  std::shared_ptr<Surface> OwnBuffer_;
};

// The background panel as forms use it.
class TSkinBackPanel : public TSkinCustomParentPanel {
 public:
  using TSkinCustomParentPanel::TSkinCustomParentPanel;
};
