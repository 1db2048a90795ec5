/*
 * Keeps a windowed control's children, lays out aligned ones, finds the control under a point for
 * mouse messages, and paints. InvalidateRect turns client areas into window coordinates and merges
 * them on the top-level control, where they wait for PaintInvalidated. That pass paints their
 * union through PaintWindowed, PaintOwnLayer and PaintControl into the window's surface, then
 * gives the areas to PresentWindow. A canvas fetched during a pass is limited by PaintTargetFor to
 * the pass's clip. One fetched outside a pass draws at once, and its area is queued to present.
 */
#include "framework/WinControl.h"

#include <algorithm>
#include <iterator>

#include "framework/Form.h"
#include "graphics/SysColors.h"

namespace {
bool Overlap(const TRect& a, const TRect& b) {
  return !IntersectRect(a, b).IsEmpty();
}

// Rows and columns outside the view are clipped off before any pixel is written.
void FillPixels(const PixelView& view, const TRect& rect, std::uint32_t pixel) {
  TRect r = IntersectRect(rect, {0, 0, view.Width, view.Height});
  for (int y = r.Top; y < r.Bottom; ++y)
    std::fill(view.Row(y) + r.Left, view.Row(y) + r.Right, pixel);
}
}  // namespace

void BindCanvas(TCanvas& canvas, const TPaintTarget& target, TPaintTarget& bound, bool& isBound) {
  // The canvas is retargeted only when the paint target differs from the one last bound, so
  // repeated Canvas() calls in one paint keep one binding.
  if (isBound && bound == target) return;
  canvas.SetTarget(target.View);
  canvas.SetOrigin(target.Origin);
  canvas.SetSystemClip(target.Clip);
  bound = target;
  isBound = true;
}

TCanvas& TCustomControl::Canvas() {
  BindCanvas(Canvas_, PaintTarget(), Bound_, CanvasBound_);
  return Canvas_;
}

TCanvas& TGraphicControl::Canvas() {
  BindCanvas(Canvas_, PaintTarget(), Bound_, CanvasBound_);
  return Canvas_;
}

// What a window keeps for painting: its pixels, the invalid areas waiting for the next pass,
// the areas to present, and which control the pass is painting.
struct TWinControl::TWindowPaint {
  Surface Pixels;
  std::vector<TRect> Invalid;
  std::vector<TRect> ToPresent;
  // The control being painted and the clip, in window coordinates, that it paints within.
  // PaintTargetFor gives that clip to the control's canvas while the two match.
  const TControl* Painting = nullptr;
  TRect PaintClip;
};

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {
  SetControlStyle(ControlStyle() | csAcceptsControls);
}

// Children are let go, not destroyed: their owners destroy them.
TWinControl::~TWinControl() {
  // Destroying() comes first so each RemoveControl below skips its Realign.
  Destroying();
  while (!Controls_.empty()) RemoveControl(Controls_.back());
}

void TWinControl::InsertControl(TControl* control) {
  // A control sits in at most one parent's list, so it leaves its old parent first.
  if (control->Parent_) control->Parent_->RemoveControl(control);
  Controls_.push_back(control);
  control->Parent_ = this;
  // Pixels it kept while it had no parent are no longer its own.
  if (auto* windowed = dynamic_cast<TWinControl*>(control)) windowed->WindowPaint_.reset();
  control->Perform(CM_PARENTCOLORCHANGED);
  control->Perform(CM_PARENTFONTCHANGED);
  if (control->Align() != alNone) Realign();
  control->InvalidateOnParent();
}

// Searched from the back: children mostly leave in the reverse order of their arrival.
void TWinControl::RemoveControl(TControl* control) {
  const auto found = std::find(Controls_.rbegin(), Controls_.rend(), control);
  if (found == Controls_.rend()) return;
  // Invalidated while still a child, so the area it covered is repainted without it.
  control->InvalidateOnParent();
  Controls_.erase(std::next(found).base());
  control->Parent_ = nullptr;
  if (control->Align() != alNone && !IsDestroying()) Realign();
}

void TWinControl::Broadcast(TMessage& message) {
  for (std::size_t i = 0; i < Controls_.size(); ++i) {
    Controls_[i]->WndProc(message);
    // The first child that sets a nonzero Result ends the broadcast, and later children never see
    // the message.
    if (message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(std::uint32_t msg) {
  TMessage message{msg, 0, 0, 0};
  Broadcast(message);
}

TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled) const {
  for (auto it = Controls_.rbegin(); it != Controls_.rend(); ++it) {
    TControl* control = *it;
    // Windowed children are left to WindowedAt. The last child, painted on top, is tested first.
    if (dynamic_cast<TWinControl*>(control)) continue;
    if (!control->Visible() || (!allowDisabled && !control->Enabled())) continue;
    if (control->BoundsRect().Contains(p)) return control;
  }
  return nullptr;
}

namespace {
// The deepest visible, enabled windowed control at a point given in window coordinates.
const TWinControl* WindowedAt(const TWinControl* window, TPoint p) {
  // With the window's origin at 0,0 and no frames: a panel at (10,10) holds a button at (5,5)
  // sized 75×25. The point (20,20) lies inside the panel, becomes (10,10) for the panel, lies
  // inside the button, and the button is returned. The loop stops at the first level where no
  // child holds the point.
  const TWinControl* current = window;
  for (bool descended = true; descended;) {
    descended = false;
    TPoint origin = current->OriginInWindow();
    TPoint local{p.X - origin.X, p.Y - origin.Y};
    for (int i = current->ControlCount() - 1; i >= 0; --i) {
      auto* child = dynamic_cast<const TWinControl*>(current->Controls(i));
      if (!child || !child->Visible() || !child->Enabled()) continue;
      if (!child->BoundsRect().Contains(local)) continue;
      current = child;
      descended = true;
      break;
    }
  }
  return current;
}

TControl* ControlAt(const TWinControl* window, TPoint p, bool allowDisabled) {
  const TWinControl* windowed = WindowedAt(window, p);
  TPoint origin = windowed->OriginInWindow();
  TControl* graphic = windowed->ControlAtPos({p.X - origin.X, p.Y - origin.Y}, allowDisabled);
  // Never nullptr: when no child holds the point, the window itself is returned.
  return graphic ? graphic : const_cast<TWinControl*>(windowed);
}
}  // namespace

namespace {
// The press a double click stands for; 0 for any other message.
std::uint32_t PressOfDoubleClick(std::uint32_t msg) {
  switch (msg) {
    case WM_LBUTTONDBLCLK:
      return WM_LBUTTONDOWN;
    case WM_RBUTTONDBLCLK:
      return WM_RBUTTONDOWN;
    case WM_MBUTTONDBLCLK:
      return WM_MBUTTONDOWN;
    default:
      return 0;
  }
}
}  // namespace

TControl* TWinControl::ControlForMouse(TPoint windowPoint) const {
  return ControlAt(this, windowPoint, false);
}

TControl* TWinControl::ControlForTracking(TPoint windowPoint) const {
  // Disabled windowless controls are found too, but WindowedAt still passes over disabled windowed
  // ones.
  return ControlAt(this, windowPoint, true);
}

bool TWinControl::CanFocus() const {
  if (!Showing()) return false;
  for (const TControl* control = this; control; control = control->Parent()) {
    if (!control->Enabled()) return false;
  }
  return true;
}

bool TWinControl::Focused() const {
  TForm* form = GetParentForm(this);
  // Focus lives on the form as its ActiveControl. A control on no form is never focused, and
  // SetFocus does nothing for it.
  return form && form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
  if (TForm* form = GetParentForm(this)) form->SetActiveControl(this);
}

void TWinControl::Realign() {
  // Aligning_ makes a Realign reached while this one moves children return at once. Layout is
  // skipped while loading or destroying.
  if (Aligning_ || IsLoading() || IsDestroying()) return;
  Aligning_ = true;
  TRect rect = ClientRect();
  AdjustClientRect(rect);
  AlignControls(nullptr, rect);
  Aligning_ = false;
}

// Top, bottom, left and right edges are taken in that order; the client part gets the rest.
void TWinControl::AlignControls(TControl*, TRect& rect) {
  // A 200×100 client with a 20-high top bar, a 10-high bottom bar, a 30-wide left panel and a
  // client control gives, as left, top, width, height: (0,0,200,20), (0,90,200,10), (0,20,30,70)
  // and (30,20,170,70). Within one kind, list order decides.
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* control : Controls_) {
      if (control->Align() != align || !control->Visible()) continue;
      int w = control->Width(), h = control->Height();
      switch (align) {
        case alTop:
          control->SetBounds(rect.Left, rect.Top, rect.Width(), h);
          rect.Top += h;
          break;
        case alBottom:
          control->SetBounds(rect.Left, rect.Bottom - h, rect.Width(), h);
          rect.Bottom -= h;
          break;
        case alLeft:
          control->SetBounds(rect.Left, rect.Top, w, rect.Height());
          rect.Left += w;
          break;
        case alRight:
          control->SetBounds(rect.Right - w, rect.Top, w, rect.Height());
          rect.Right -= w;
          break;
        default:
          control->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
          break;
      }
    }
  }
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  // Worked out before the base call, which already stores the new bounds.
  bool moved = left != Left() || top != Top();
  bool sized = width != Width() || height != Height();
  // A top-level control queues both its old area and its new one.
  if (!Parent()) Invalidate();
  TControl::SetBounds(left, top, width, height);
  if (!Parent()) Invalidate();
  // WM_SIZE carries the new client size and reaches WMSize, which realigns the children.
  if (sized) Perform(WM_SIZE, 0, PointToLParam({ClientWidth(), ClientHeight()}));
  if (moved) Perform(WM_MOVE);
}

void TWinControl::SetVisible(bool visible) {
  TControl::SetVisible(visible);
  // A top-level control made visible queues its whole client area, so its first pass paints
  // everything.
  if (visible && !Parent()) Invalidate();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  Realign();
}

TPoint TWinControl::ClientOrigin() const {
  return TControl::ClientOrigin();
}

bool TWinControl::Showing() const {
  return Parent() ? TControl::Showing() : Visible();
}

void TWinControl::Invalidate() {
  InvalidateRect(ClientRect());
}

void TWinControl::InvalidateRect(const TRect& clientRect) {
  // A control that is not showing queues nothing. Otherwise the area moves into window coordinates
  // and is clipped to the control's visible part.
  if (!Showing()) return;
  TPoint origin = OriginInWindow();
  TRect rect = IntersectRect(clientRect.Offset(origin.X, origin.Y), VisibleRectInWindow());
  if (rect.IsEmpty()) return;
  if (TWinControl* window = WindowControl()) window->AddInvalid(rect);
}

TWinControl::TWindowPaint& TWinControl::WindowPaint() {
  // Created on first use, so a control that never paints keeps none.
  if (!WindowPaint_) WindowPaint_ = std::make_unique<TWindowPaint>();
  return *WindowPaint_;
}

// Where the system lends its picture, the window keeps no copy of its own.
PixelView TWinControl::WindowSurface() {
  Surface& own = WindowPaint().Pixels;
  const TRect client = ClientRect();
  const TPoint size{std::max(client.Width(), 0), std::max(client.Height(), 0)};
  // Negative client sizes become 0. When the system lends pixels, any own copy is freed; otherwise
  // the own surface is resized to the client size.
  if (const PixelView system = SystemPixels(size); !system.Empty()) {
    if (!own.Empty()) own = Surface();
    return system;
  }
  if (own.Width() != size.X || own.Height() != size.Y) own.Resize(size.X, size.Y);
  return own.View();
}

// Overlapping areas are merged so a pass paints each pixel once.
void TWinControl::AddInvalid(const TRect& windowRect) {
  std::vector<TRect>& invalid = WindowPaint().Invalid;
  TRect merged = windowRect;
  // With (0,0,10,10) and (20,0,30,10) queued, adding (5,0,25,10) merges the first into
  // (0,0,25,10). The scan then restarts and merges the second, leaving one rectangle, (0,0,30,10).
  // It restarts after each erase because the iterator is spent and the grown rectangle may now
  // reach ones already passed.
  for (bool again = true; again;) {
    again = false;
    for (auto it = invalid.begin(); it != invalid.end(); ++it) {
      if (!Overlap(*it, merged)) continue;
      merged = UnionRect(*it, merged);
      invalid.erase(it);
      again = true;
      break;
    }
  }
  invalid.push_back(merged);
}

void TWinControl::AddDrawnAtOnce(const TRect& windowRect) {
  std::vector<TRect>& present = WindowPaint().ToPresent;
  // Empty and duplicate rectangles are not queued.
  if (windowRect.IsEmpty()) return;
  if (std::find(present.begin(), present.end(), windowRect) == present.end()) {
    present.push_back(windowRect);
  }
}

bool TWinControl::HasInvalidArea() const {
  // False for a window that has never painted or been invalidated.
  return WindowPaint_ && (!WindowPaint_->Invalid.empty() || !WindowPaint_->ToPresent.empty());
}

bool TWinControl::PaintTargetFor(const TControl* control, TPaintTarget& target) {
  const PixelView pixels = WindowSurface();
  TWindowPaint& paint = WindowPaint();
  target.View = pixels;
  target.Origin = control->OriginInWindow();
  // During a pass for this control, its canvas is held to the pass's clip and presenting is left
  // to the pass.
  if (paint.Painting == control) {
    target.Clip = paint.PaintClip;
    return true;
  }
  // Outside a pass, the control draws straight into the surface over its visible part, and that
  // part is queued to present. A control not showing gets an empty clip. The result is always
  // true.
  target.Clip = control->Showing() ? IntersectRect(control->VisibleRectInWindow(),
                                                   {0, 0, pixels.Width, pixels.Height})
                                   : TRect{};
  AddDrawnAtOnce(target.Clip);
  return true;
}

void TWinControl::PaintControl(TControl* control, const TRect& clip) {
  TWindowPaint& paint = WindowControl()->WindowPaint();
  // Saved and restored, so a nested paint leaves the outer pass's control and clip as they were.
  const TControl* saved = paint.Painting;
  TRect savedClip = paint.PaintClip;
  paint.Painting = control;
  paint.PaintClip = clip;
  control->BeginPaint();
  control->Paint();
  paint.Painting = saved;
  paint.PaintClip = savedClip;
}

bool TWinControl::CoveredByWindowedChild(const TRect& windowRect) const {
  for (TControl* control : Controls_) {
    auto* child = dynamic_cast<TWinControl*>(control);
    if (!child || !child->Visible()) continue;
    // A union equal to the child's rectangle means windowRect lies wholly inside it. Only direct,
    // visible, windowed children count.
    if (UnionRect(child->VisibleRectInWindow(), windowRect) == child->VisibleRectInWindow()) {
      return true;
    }
  }
  return false;
}

// Background, own face, windowless children bottom to top, then windowed children on top.
// Like a window that clips its children, a control leaves alone what a windowed child covers
// whole, so a child that skips its erase keeps its pixels.
void TWinControl::PaintWindowed(const TRect& clip) {
  // Each level narrows the clip to its own visible part, so children never paint past their
  // parent.
  TRect mine = IntersectRect(clip, VisibleRectInWindow());
  if (mine.IsEmpty()) return;
  if (!CoveredByWindowedChild(mine)) PaintOwnLayer(mine);
  for (std::size_t i = 0; i < Controls_.size(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(Controls_[i]);
    if (child && child->Visible()) child->PaintWindowed(mine);
  }
}

void TWinControl::PaintOwnLayer(const TRect& mine) {
  TWindowPaint& paint = WindowControl()->WindowPaint();
  // Set before the erase so that WMEraseBkgnd's PaintTarget gets this clip rather than drawing
  // outside a pass.
  paint.Painting = this;
  paint.PaintClip = mine;
  Perform(WM_ERASEBKGND);
  PaintControl(this, mine);
  for (std::size_t i = 0; i < Controls_.size(); ++i) {
    TControl* control = Controls_[i];
    if (dynamic_cast<TWinControl*>(control) || !control->Visible()) continue;
    TRect area = IntersectRect(mine, control->VisibleRectInWindow());
    // Windowless children paint bottom first, each only where it meets the clip.
    if (!area.IsEmpty()) PaintControl(control, area);
  }
  // After the layer, canvases of this window draw outside a pass again.
  paint.Painting = nullptr;
}

// The time between asking for the window and its first exposure is otherwise idle.
void TWinControl::PrepareVisibleToPaint() {
  PrepareToPaint();
  for (TControl* control : Controls_) {
    if (!control->Visible()) continue;
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
      windowed->PrepareVisibleToPaint();
    } else {
      control->PrepareToPaint();
    }
  }
}

void TWinControl::PaintInvalidated() {
  // A child's request is handled by its top-level control.
  if (Parent()) {
    if (TWinControl* window = WindowControl()) window->PaintInvalidated();
    return;
  }
  if (!WindowPaint_) return;
  TWindowPaint& paint = *WindowPaint_;
  // While the window shows no picture yet, controls prepare and the invalid areas stay queued.
  if (!paint.Invalid.empty() && Showing() && !ShowsPicture()) PrepareVisibleToPaint();
  if (!paint.Invalid.empty() && Showing() && ShowsPicture()) {
    // Brings the surface to the client size before painting.
    WindowSurface();
    std::vector<TRect> invalid;
    invalid.swap(paint.Invalid);
    TRect box;
    for (const TRect& r : invalid) box = UnionRect(box, r);
    // One paint covers the bounding box of all queued areas, but only the areas themselves are
    // presented. (0,0,10,10) and (50,50,60,60) paint all of (0,0,60,60) and present just the two.
    PaintWindowed(box);
    paint.ToPresent.insert(paint.ToPresent.end(), invalid.begin(), invalid.end());
  }
  if (paint.ToPresent.empty()) return;
  std::vector<TRect> present;
  // Swapped out before PresentWindow, so areas queued while presenting wait for the next call.
  present.swap(paint.ToPresent);
  PresentWindow(present);
}

// A control of this window takes the point through its origin in the window; one of
// another window (a capture taken there) through the screen.
TPoint TWinControl::LocalPoint(const TControl& target, TPoint windowPoint) const {
  if (target.WindowControl() != this) return target.ScreenToClient(ClientToScreen(windowPoint));
  const TPoint origin = target.OriginInWindow();
  return {windowPoint.X - origin.X, windowPoint.Y - origin.Y};
}

void TWinControl::DispatchMouse(std::uint32_t msg, TPoint windowPoint, std::intptr_t keys) {
  // A disabled window ignores the mouse. A control holding the capture gets every message, even
  // one outside its bounds.
  if (!Enabled()) return;
  TControl* target = GetCaptureControl();
  if (!target) target = ControlForMouse(windowPoint);
  if (!target) return;
  TPoint local = LocalPoint(*target, windowPoint);
  const std::uint32_t press = PressOfDoubleClick(msg);
  // A control without csDoubleClicks gets a double click as one more press.
  if (press != 0 && !(target->ControlStyle() & csDoubleClicks)) msg = press;
  target->Perform(msg, keys, PointToLParam(local));
}

void TWinControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_ERASEBKGND:
      return WMEraseBkgnd(message);
    case WM_SIZE:
      return WMSize(message);
    case WM_MOVE:
      return WMMove(message);
    default:
      return TControl::WndProc(message);
  }
}

void TWinControl::WMEraseBkgnd(TMessage& message) {
  TPaintTarget target = PaintTarget();
  // Fills only the paint target's clip with the control's colour; Result 1 marks the background
  // erased.
  FillPixels(target.View, target.Clip, PixelFromColor(Color()));
  message.Result = 1;
}

void TWinControl::WMSize(TMessage&) {
  Realign();
}

void TWinControl::CMColorChanged(TMessage& message) {
  TControl::CMColorChanged(message);
  // Children hear of the change after this control has taken it.
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged(TMessage& message) {
  TControl::CMFontChanged(message);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMDialogChar(TMessage& message) {
  // Children see the message in list order. A child that sets Result, as TButton::CMDialogKey does
  // when it clicks, ends the search.
  Broadcast(message);
}
void TWinControl::CMDialogKey(TMessage& message) {
  Broadcast(message);
}
