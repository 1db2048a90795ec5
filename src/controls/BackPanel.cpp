#include "controls/BackPanel.h"

TSkinCustomPanel::TSkinCustomPanel(TComponent* owner) : TSkinCustomControl(owner) {
  SetControlStyle(ControlStyle() | csAcceptsControls | csCaptureMouse | csClickEvents |
                  csDoubleClicks | csOpaque | csReplicatable);
  SetBounds(Left(), Top(), 100, 40);
  SetColor(clBtnFace);
}

TSkinCustomBevelPanel::TSkinCustomBevelPanel(TComponent* owner)
    : TSkinCustomPanel(owner), Bevel_(std::make_unique<TSkinBevel>()) {
  Bevel_->OnChange = [this](TSkinObject* sender) { GetChange(sender); };
}

TSkinCustomBevelPanel::~TSkinCustomBevelPanel() {
  Bevel_->OnChange = nullptr;
}

bool TSkinCustomBevelPanel::GetEmpty() {
  return Bevel_->BevelExtent() == 0 && Bevel_->Mode() != bmWindows && IMLEmpty();
}

// A window border comes and goes with bmWindows; here the client area stays the whole panel,
// so only the alignment area follows the frame.
void TSkinCustomBevelPanel::GetChange(const void* sender) {
  if (IsLoading()) return;
  if (sender == Bevel_.get()) Realign();
  Invalidate();
}

void TSkinCustomBevelPanel::AdjustClientRect(TRect& rect) {
  const int extent = Bevel_->BevelExtent();
  rect = rect.Inflate(-extent, -extent);
}

TSkinCustomParentPanel::TSkinCustomParentPanel(TComponent* owner) : TSkinCustomBevelPanel(owner) {}

TSkinCustomParentPanel::~TSkinCustomParentPanel() {
  BackBuffer_.reset();
  OwnBuffer_.reset();
}

bool TSkinCustomParentPanel::BackBitmapCheck() {
  return BackBuffer_ != nullptr || TSkinCustomBevelPanel::BackBitmapCheck();
}

const Surface* TSkinCustomParentPanel::BackBitmap() {
  if (BackBuffer_) return BackBuffer_.get();
  return TSkinCustomBevelPanel::BackBitmap();
}

TPoint TSkinCustomParentPanel::BackMapPoint(TPoint point) {
  if (BackBuffer_) return point;
  return TSkinCustomBevelPanel::BackMapPoint(point);
}

bool TSkinCustomParentPanel::CheckOptimized() {
  return BackBitmapCheck();
}

const std::vector<std::uint32_t>* TSkinCustomParentPanel::GetPalette() {
  if (IMLEmpty()) return nullptr;
  return ImageList()->Palette(ListIndex());
}

bool TSkinCustomParentPanel::BackDrawArea(TCanvas& canvas, const TRect& rect, TPoint point,
                                          int mode) {
  if (IsLoading()) return false;
  if (!BackBuffer_) return TSkinCustomBevelPanel::BackDrawArea(canvas, rect, point, mode);
  TRect area = rect;
  TPoint from{rect.Left + point.X, rect.Top + point.Y};
  if (rect == ClientRect()) {
    // Painting itself: only what needs it.
    area = canvas.ClipRect();
    from = area.TopLeft();
  }
  canvas.CopyRect(area, *BackBuffer_, from);
  return true;
}

bool TSkinCustomParentPanel::BufferCoversClient() const {
  const TRect buffer{0, 0, BackBuffer_->Width(), BackBuffer_->Height()};
  const TRect client = ClientRect();
  return buffer.Contains(client.TopLeft()) && buffer.Contains({client.Right, client.Bottom});
}

void TSkinCustomParentPanel::CreateBack(bool forced) {
  if (IMLEmpty() || Transparent()) {
    BackBuffer_.reset();
    OwnBuffer_.reset();
    return;
  }
  if (!forced && BackBuffer_ && BufferCoversClient()) return;
  if (SharePicture()) return;
  if (!OwnBuffer_) OwnBuffer_ = std::make_shared<Surface>();
  OwnBuffer_->Resize(std::max(Width(), 0), std::max(Height(), 0));
  // A 32-bit buffer has no palette to realise; the mode keeps the flag all the same.
  const TSkinDrawMode mode = dmTile | dmRealizePalette;
  const TRect whole{0, 0, OwnBuffer_->Width(), OwnBuffer_->Height()};
  ImageList()->ClipDraw({OwnBuffer_->View(), whole}, whole, mode, 0, 0, ListIndex(), ImageIndex());
  BackBuffer_ = OwnBuffer_;
}

// Tiling a picture at least as large as the panel copies it unchanged from its top left.
bool TSkinCustomParentPanel::SharePicture() {
  std::shared_ptr<const Surface> picture = ImageList()->SharedPicture(ListIndex(), ImageIndex());
  if (!picture || picture->Width() < Width() || picture->Height() < Height()) return false;
  BackBuffer_ = std::move(picture);
  OwnBuffer_.reset();
  return true;
}

void TSkinCustomParentPanel::GetIMLChange(const void* sender) {
  CreateBack(true);
  GetChange(sender);
  BroadcastBackChanged();
}

void TSkinCustomParentPanel::FillControl(TCanvas& canvas) {
  if (CheckOptimized() && BackDrawArea(canvas, ClientRect(), {0, 0}, 0)) return;
  canvas.Brush().Color = Color();
  canvas.Brush().Style = bsSolid;
  canvas.FillRect(ClientRect());
}

// A frame of extent 0 draws nothing, and that is the only frame panels are given.
void TSkinCustomParentPanel::Paint() {
  if (IsLoading()) return;
  FillControl(Canvas());
}

void TSkinCustomParentPanel::WMSize(TMessage& message) {
  if (!IsLoading()) CreateBack(false);
  TSkinCustomBevelPanel::WMSize(message);
  if (CheckOptimized()) {
    Repaint();
    BroadcastBackChanged();
  } else {
    Invalidate();
  }
}

void TSkinCustomParentPanel::WMMove(TMessage& message) {
  TSkinCustomBevelPanel::WMMove(message);
  if (CheckOptimized()) Repaint();
}

// Paint covers every pixel from the buffer, so erasing first would only flicker.
void TSkinCustomParentPanel::WMEraseBkgnd(TMessage& message) {
  if (CheckOptimized()) {
    message.Result = 1;
    return;
  }
  TSkinCustomBevelPanel::WMEraseBkgnd(message);
}
