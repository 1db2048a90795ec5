/*
 * Shows a tooltip for the control the pointer rests on. TSkinHintTracker hears of entry and exit
 * through Enter and Leave, then polls the cursor from a timer-pool item. Once the pointer has
 * stood still for the desktop's hover time, it creates a TSkinHintWindow on first use and calls
 * ShowAt. ShowAt picks the screen area around the pointer, measures the wrapped text at a
 * DPI-scaled width and places the window with HintPlace. Paint then draws the frame and text in
 * the colours and font read by the constructor.
 */
#include "controls/HintWindow.h"

#include <algorithm>
#include <utility>

#include "base/MulDiv.h"
#include "base/Scale.h"
#include "controls/TimerPool.h"
#include "graphics/TextLayout.h"

namespace {

// Tooltips wrap long text rather than span the screen.
constexpr int MaxTextWidth96 = 400;
// The pointer's own height on the desktops' standard cursor: the tooltip goes below it.
constexpr int CursorHeight96 = 20;
constexpr unsigned HintTextFlags = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS;

// Swaps the lowest and highest of the three colour bytes and keeps the middle one, so 0x112233
// becomes 0x332211.
TColor ColorOfRgb(std::uint32_t rgb) {
  return static_cast<TColor>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

void AssignTooltipFont(TFont& font, const std::optional<FontDescription>& desc) {
  if (desc) AssignFontDescription(font, *desc);
}

// Without a current platform the design resolution is used, so each MulDiv scaling gives back its
// input.
int PixelsPerInch() {
  return Platform::HasCurrent() ? Platform::Current().PixelsPerInch() : DesignPixelsPerInch;
}

// The monitor under the pointer, less the task bar's room on the primary one.
TRect AreaAround(TPoint cursor) {
  const Platform& platform = Platform::Current();
  const std::vector<TRect> monitors = platform.Monitors();
  // With no monitor list the work area is used; a cursor that lies on no listed monitor keeps the
  // first one.
  TRect area = monitors.empty() ? platform.WorkArea() : monitors.front();
  for (const TRect& monitor : monitors) {
    if (monitor.Contains(cursor)) {
      area = monitor;
      break;
    }
  }
  // Only the first listed monitor is trimmed to the work area; an empty overlap leaves the whole
  // monitor.
  if (!monitors.empty() && area == monitors.front()) {
    const TRect work = platform.WorkArea();
    const TRect both{std::max(area.Left, work.Left), std::max(area.Top, work.Top),
                     std::min(area.Right, work.Right), std::min(area.Bottom, work.Bottom)};
    if (!both.IsEmpty()) area = both;
  }
  return area;
}

}  // namespace

TPoint HintPlace(TPoint cursor, TPoint size, const TRect& area, int cursorHeight) {
  int left = std::min(cursor.X, area.Right - size.X);
  int top = cursor.Y + cursorHeight;
  // For cursor (100, 500), size (200, 50), area bottom 540 and cursorHeight 20, a top of 520 would
  // end at 570, so the tooltip moves to 450, just above the pointer.
  if (top + size.Y > area.Bottom) top = cursor.Y - size.Y;
  // The clamps to Left and Top come last, so a tooltip larger than area keeps its top-left corner
  // inside and overflows right or down.
  left = std::max(left, area.Left);
  top = std::max(top, area.Top);
  return {left, top};
}

TSkinHintWindow::TSkinHintWindow(TComponent* owner) : TForm(owner, bsNone) {
  const TooltipStyle style = Platform::Current().Tooltip();
  Background_ = ColorOfRgb(style.BackgroundRgb);
  TextColor_ = ColorOfRgb(style.TextRgb);
  AssignTooltipFont(Font(), style.Font);
  Font().SetColor(TextColor_);
  SetColor(Background_);
}

int TSkinHintWindow::Padding() const {
  // Three pixels at the design resolution, scaled; at twice that resolution this gives 6.
  return MulDiv(3, PixelsPerInch(), DesignPixelsPerInch);
}

// The window's size around the wrapped text: frame and padding on every side.
TPoint TSkinHintWindow::Measure(int maxTextWidth) {
  TCanvas canvas;
  canvas.Font().Assign(Font());
  // The width is at least 1 even when room is zero or negative; DT_CALCRECT then fills in the
  // height of the wrapped text.
  TRect block{0, 0, std::max(1, maxTextWidth), 0};
  canvas.DrawTextEx(Text_, block, HintTextFlags | DT_CALCRECT);
  // One frame pixel plus the padding on each side: with padding 3, text of 150 by 30 gives a
  // window of 158 by 38.
  const int edge = 2 * (1 + Padding());
  return {block.Width() + edge, block.Height() + edge};
}

void TSkinHintWindow::ShowAt(const std::string& text, TFontCharset charset, TPoint cursor) {
  Text_ = text;
  Font().SetCharset(charset);
  const int ppi = PixelsPerInch();
  const TRect area = AreaAround(cursor);
  // Caps the wrap width at the area's width less frame and padding, so on a narrow screen the text
  // wraps sooner.
  const int room = area.Width() - 2 * (1 + Padding());
  const TPoint size = Measure(std::min(MulDiv(MaxTextWidth96, ppi, DesignPixelsPerInch), room));
  // At 192 pixels per inch the tooltip's top goes 40 pixels below the cursor position, unless
  // HintPlace moves it above.
  const TPoint place = HintPlace(cursor, size, area, MulDiv(CursorHeight96, ppi, 96));
  SetBounds(place.X, place.Y, size.X, size.Y);
  // A window that is already visible with the same bounds would otherwise keep showing the
  // previous text.
  Invalidate();
  Show();
}

void TSkinHintWindow::Paint() {
  TCanvas& canvas = Canvas();
  const TRect all = ClientRect();
  canvas.Brush().Style = bsSolid;
  // The whole client area is filled in the text colour first; the inner fill one pixel in leaves
  // that colour as the frame.
  canvas.Brush().Color = TextColor_;
  canvas.FillRect(all);
  canvas.Brush().Color = Background_;
  canvas.FillRect({all.Left + 1, all.Top + 1, all.Right - 1, all.Bottom - 1});
  canvas.Brush().Style = bsClear;
  canvas.Font().Assign(Font());
  const int inset = 1 + Padding();
  // The inset matches the edge in Measure, so the text wraps at the width it was measured at.
  TRect text{all.Left + inset, all.Top + inset, all.Right - inset, all.Bottom - inset};
  canvas.DrawTextEx(Text_, text, HintTextFlags);
}

TSkinHintTracker::~TSkinHintTracker() {
  // The timer callback captures this, so the item has to go before the tracker does.
  StopWatch();
}

void TSkinHintTracker::Enter(const void* source, std::string text, TFontCharset charset) {
  // Entering the source that is already timed or shown returns early, so the rest period does not
  // restart. A null source never takes this path.
  if (source && source == Source_ && (Timer_ != 0 || Showing())) return;
  // Any other entry first drops the previous timer and hint; an empty text or a missing platform
  // then leaves nothing watched.
  Cancel();
  if (text.empty() || !Platform::HasCurrent()) return;
  Source_ = source;
  Text_ = std::move(text);
  Charset_ = charset;
  StartWatch();
}

void TSkinHintTracker::Leave(const void* source) {
  // An exit from a control other than the watched one is ignored, so a late exit of the previous
  // control cannot hide the new hint.
  if (source == Source_) Cancel();
}

void TSkinHintTracker::Cancel() {
  Source_ = nullptr;
  StopWatch();
  if (Window_ && Window_->Visible()) Window_->Hide();
}

bool TSkinHintTracker::Showing() const {
  return Window_ && Window_->Visible();
}

void TSkinHintTracker::StartWatch() {
  const Platform& platform = Platform::Current();
  RestPoint_ = platform.CursorPos();
  RestSince_ = platform.TickCount();
  // A negative hover time counts as zero, so the hint shows on the first tick that finds the
  // pointer unmoved.
  HoverMs_ = std::max(0, platform.Tooltip().HoverMs);
  TSkinTimerPool& pool = SkinApplication().TimerPool();
  Timer_ = pool.AddTimer();
  // When the pool gives no item, nothing is watched and no hint shows until the next Enter.
  if (Timer_ == 0) return;
  pool.SetInterval(Timer_, TSkinTimerPool::BaseInterval);
  pool.SetOnTimer(Timer_, [this] { Tick(); });
  pool.SetEnabled(Timer_, true);
}

void TSkinHintTracker::StopWatch() {
  if (Timer_ == 0) return;
  // Timer_ is zeroed before the item is removed, so it is 0 whenever no item exists.
  SkinApplication().TimerPool().RemoveTimer(std::exchange(Timer_, 0));
}

// A move restarts the rest; the hint shows where the pointer came to rest.
void TSkinHintTracker::Tick() {
  const Platform& platform = Platform::Current();
  const TPoint cursor = platform.CursorPos();
  const std::uint64_t now = platform.TickCount();
  // Any move resets the rest point and time, so the hover time counts from the pointer's latest
  // position.
  if (cursor != RestPoint_) {
    RestPoint_ = cursor;
    RestSince_ = now;
    return;
  }
  if (now - RestSince_ < static_cast<std::uint64_t>(HoverMs_)) return;
  // The timer stops before showing, so later ticks never move a shown hint; it stays until Cancel
  // or another Enter.
  StopWatch();
  // The window is created on the first show, owned by the tracker rather than by a component, and
  // reused afterwards.
  if (!Window_) Window_ = std::make_unique<TSkinHintWindow>(nullptr);
  Window_->ShowAt(Text_, Charset_, cursor);
}
