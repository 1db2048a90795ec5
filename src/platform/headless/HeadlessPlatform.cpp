/*
 * Simulates a windowing system in memory. Each window has a state record, and the platform also
 * keeps a bottom-first z-order list and the active id. Every change that a real system would
 * announce is pushed to the event queue that WaitEvent serves. Injected mouse and key input
 * becomes events for the window that would get them, and AdvanceClock turns virtual time into
 * timer ticks. When the queue is empty, WaitEvent refills it by running the queued script steps in
 * order.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/CodePage.h"

HeadlessPlatform::HeadlessPlatform() : HeadlessPlatform(std::make_unique<HeadlessHost>()) {}

// desktop is moved into the base first, so Desktop_ is bound through Host() rather than through
// the moved-from pointer.
HeadlessPlatform::HeadlessPlatform(std::unique_ptr<HeadlessHost> desktop)
    : BackendPlatform(std::move(desktop)), Desktop_(static_cast<HeadlessHost&>(Host())) {}

// An unknown or destroyed window throws std::logic_error here; the methods that tolerate such
// windows use Find instead.
HeadlessPlatform::WindowState& HeadlessPlatform::Mutable(WindowId window) {
  auto found = Windows_.find(window);
  if (found == Windows_.end()) throw std::logic_error("headless: no such window");
  return found->second;
}

const HeadlessPlatform::WindowState& HeadlessPlatform::State(WindowId window) const {
  auto found = Windows_.find(window);
  if (found == Windows_.end()) throw std::logic_error("headless: no such window");
  return found->second;
}

std::uint32_t HeadlessPlatform::Pixel(WindowId window, int x, int y) const {
  const WindowState& state = State(window);
  if (x < 0 || y < 0 || x >= state.PixelWidth || y >= state.PixelHeight) {
    throw std::out_of_range("headless: pixel outside the client area");
  }
  // Pixels are stored row by row: with a width of 184, pixel (3, 2) is index 2 * 184 + 3 = 371.
  return state.Pixels[static_cast<std::size_t>(y) * state.PixelWidth + x];
}

std::vector<WindowId> HeadlessPlatform::Windows() const {
  std::vector<WindowId> ids;
  for (const auto& [id, state] : Windows_) ids.push_back(id);
  return ids;
}

void HeadlessPlatform::Post(Event event) {
  Events_.Push(std::move(event));
}

// Windows.

WindowId HeadlessPlatform::NewWindow(WindowKind kind) {
  // Ids start at 1 and only grow, so a destroyed window's id is never handed out again.
  const WindowId id = NextId_++;
  WindowState& state = AddWindow(id, {});
  state.Kind = kind;
  // A popup keeps its default-constructed frame. Every new window starts hidden and on top of the
  // z-order.
  if (kind != WindowKind::Popup)
    state.Frame = kind == WindowKind::Dialog ? DialogFrame_ : NormalFrame_;
  ZOrder_.push_back(id);
  return id;
}

void HeadlessPlatform::DestroyWindow(WindowId window) {
  if (!RemoveWindow(window)) return;
  std::erase(ZOrder_, window);
  // Active_ is cleared directly, so no Deactivate event is queued for a window that no longer
  // exists.
  if (Active_ == window) Active_ = NoWindow;
}

AccessibleLinkPtr HeadlessPlatform::AccessibleOf(WindowId window) const {
  const WindowState* state = Find(window);
  return state ? state->Accessible : nullptr;
}

void HeadlessPlatform::SetAccessible(WindowId window, AccessibleLinkPtr link) {
  if (WindowState* state = Find(window)) state->Accessible = std::move(link);
}

void HeadlessPlatform::RequestAccessibleAction(WindowId window, int child) {
  QueueAccessibleAction(window, child);
}

void HeadlessPlatform::SetCaption(WindowId window, const std::string& caption) {
  Mutable(window).Caption = caption;
}

void HeadlessPlatform::SetIcon(WindowId window, const IconPixels& icon) {
  Mutable(window).Icon = icon;
}

void HeadlessPlatform::ResizePixels(WindowState& state) {
  // The client size is the outer bounds less the frame, and never negative: 200 by 100 with 8 at
  // each side, 30 on top and 8 below gives 184 by 62.
  const int width = std::max(0, state.Bounds.Width() - state.Frame.Left - state.Frame.Right);
  const int height = std::max(0, state.Bounds.Height() - state.Frame.Top - state.Frame.Bottom);
  // An unchanged size keeps the old picture; a new size clears every pixel to 0.
  if (width == state.PixelWidth && height == state.PixelHeight) return;
  state.PixelWidth = width;
  state.PixelHeight = height;
  state.Pixels.assign(static_cast<std::size_t>(width) * height, 0);
}

void HeadlessPlatform::SetBounds(WindowId window, const TRect& outer) {
  WindowState& state = Mutable(window);
  const TPoint oldSize{state.PixelWidth, state.PixelHeight};
  state.Bounds = outer;
  ResizePixels(state);
  // Only a change of client size is announced; moving the window alone posts nothing.
  if (oldSize == TPoint{state.PixelWidth, state.PixelHeight}) return;
  Event event;
  event.Type = EventType::Resize;
  event.Window = window;
  event.Size = {state.PixelWidth, state.PixelHeight};
  Events_.Push(event);
}

TRect HeadlessPlatform::Bounds(WindowId window) const {
  return State(window).Bounds;
}

FrameExtents HeadlessPlatform::Frame(WindowId window) const {
  return State(window).Frame;
}

void HeadlessPlatform::FrameWindow(WindowId window, FrameExtents frame) {
  auto found = Windows_.find(window);
  // Unlike SetBounds, this ignores an unknown window instead of throwing.
  if (found == Windows_.end()) return;
  found->second.Frame = frame;
  Event event;
  event.Type = EventType::Resize;
  event.Window = window;
  Post(event);
}

void HeadlessPlatform::RaiseToTop(WindowId window) {
  std::erase(ZOrder_, window);
  ZOrder_.push_back(window);
}

void HeadlessPlatform::SetActive(WindowId window) {
  if (Active_ == window) return;
  // Deactivate for the old window is queued before Activate for the new one, and NoWindow hears
  // neither.
  if (Active_ != NoWindow) Events_.Push(EventType::Deactivate, Active_);
  Active_ = window;
  if (Active_ != NoWindow) Events_.Push(EventType::Activate, Active_);
}

void HeadlessPlatform::Show(WindowId window, ShowCommand command) {
  WindowState& state = Mutable(window);
  switch (command) {
    case ShowCommand::Hide:
      state.Visible = false;
      if (Active_ == window) SetActive(NoWindow);
      break;
    case ShowCommand::Show:
    case ShowCommand::Restore:
    case ShowCommand::ShowInactive: {
      // This is taken before the state changes, so only a window that was hidden or minimized gets
      // the full-client Paint.
      const bool wasShowing = state.Visible && !state.Minimized;
      if (state.Minimized) Events_.Push(EventType::Restore, window);
      state.Visible = true;
      state.Minimized = false;
      RaiseToTop(window);
      // Popups never take activation here, and ShowInactive raises the window without activating
      // it.
      if (state.Kind != WindowKind::Popup && command != ShowCommand::ShowInactive)
        SetActive(window);
      if (!wasShowing) Expose(window);
      break;
    }
    case ShowCommand::Minimize:
      if (!state.Minimized) Events_.Push(EventType::Minimize, window);
      // A minimized window stays Visible but loses activation; WindowAt and Activate skip it.
      state.Visible = true;
      state.Minimized = true;
      if (Active_ == window) SetActive(NoWindow);
      break;
  }
}

TRect HeadlessPlatform::WorkAreaAt(const TRect& area) const {
  // Picks the monitor sharing the most area with the rectangle, keeping the earlier one on a tie.
  // Index 0 answers with WorkArea(), and any other monitor answers with its whole bounds. For
  // example, an area overlapping monitor 0 by 50 pixels and monitor 1 by 100 gives Monitors_[1].
  std::size_t best = 0;
  long long bestArea = -1;
  for (std::size_t i = 0; i < Monitors_.size(); ++i) {
    const TRect common = IntersectRect(Monitors_[i], area);
    const long long shared = static_cast<long long>(common.Width()) * common.Height();
    if (shared > bestArea) {
      best = i;
      bestArea = shared;
    }
  }
  return best == 0 ? WorkArea() : Monitors_[best];
}

InstanceClaim HeadlessPlatform::ClaimInstance(const std::string& folder) {
  ClaimedInstance_ = folder;
  // The result is Running only when a running instance was set and the same folder is claimed; the
  // claim is recorded either way.
  return !RunningInstance_.empty() && folder == RunningInstance_ ? InstanceClaim::Running
                                                                 : InstanceClaim::First;
}

bool HeadlessPlatform::ActivateRunningInstance() {
  // This succeeds only while the claimed folder is the running one, and ReleaseInstance ends that
  // by clearing the claim.
  if (RunningInstance_.empty() || ClaimedInstance_ != RunningInstance_) return false;
  ++InstanceActivations_;
  return true;
}

bool HeadlessPlatform::IsVisible(WindowId window) const {
  return State(window).Visible;
}

bool HeadlessPlatform::IsMinimized(WindowId window) const {
  return State(window).Minimized;
}

void HeadlessPlatform::Activate(WindowId window) {
  const WindowState& state = State(window);
  if (!state.Visible || state.Minimized || state.Kind == WindowKind::Popup) return;
  RaiseToTop(window);
  SetActive(window);
}

void HeadlessPlatform::Present(WindowId window, PixelView pixels, std::span<const TRect> dirty) {
  WindowState& state = Mutable(window);
  // LastDirty is replaced on every call, while Presented accumulates across calls.
  ++state.PresentCount;
  state.LastDirty.assign(dirty.begin(), dirty.end());
  state.Presented.insert(state.Presented.end(), dirty.begin(), dirty.end());
  // Copying is clipped to both the supplied view and the window's client picture, so a view of
  // another size writes only the overlap.
  const TRect limit{0, 0, std::min(pixels.Width, state.PixelWidth),
                    std::min(pixels.Height, state.PixelHeight)};
  for (const TRect& rect : dirty) {
    const TRect area = IntersectRect(rect, limit);
    for (int y = area.Top; y < area.Bottom; ++y) {
      std::copy(
          pixels.Row(y) + area.Left, pixels.Row(y) + area.Right,
          state.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * state.PixelWidth + area.Left);
    }
  }
}

// Events.

void HeadlessPlatform::WaitEvent() {
  // A step may queue events, change state or queue nothing; steps keep running until something is
  // queued.
  while (Events_.Empty()) {
    if (Script_.empty()) {
      throw std::logic_error("headless: waiting for an event with no script step left");
    }
    ScriptStep step = std::move(Script_.front());
    Script_.pop_front();
    step(*this);
  }
}

void HeadlessPlatform::ReportFileChange() {
  // Nothing is queued while no files are watched, and PushOnce keeps at most one pending
  // FileChange.
  if (!WatchedFiles_.empty()) Events_.PushOnce(EventType::FileChange);
}

void HeadlessPlatform::RequestTermination() {
  QueueTermination();
}

void HeadlessPlatform::Expose(WindowId window) {
  const WindowState& state = State(window);
  Event event;
  event.Type = EventType::Paint;
  event.Window = window;
  event.Area = {0, 0, state.PixelWidth, state.PixelHeight};
  Events_.Push(event);
}

void HeadlessPlatform::RequestClose(WindowId window) {
  // This call is made only for its check: an unknown window throws before Close is queued.
  State(window);
  Events_.Push(EventType::Close, window);
}

// Timer and clock.

bool HeadlessPlatform::StartTimer(int intervalMs) {
  // A non-positive interval is refused and leaves any running timer as it was. The first tick
  // falls one interval after the current virtual time.
  if (intervalMs <= 0) return false;
  TimerInterval_ = intervalMs;
  NextTick_ = Now_ + static_cast<std::uint64_t>(intervalMs);
  return true;
}

void HeadlessPlatform::StopTimer() {
  TimerInterval_ = 0;
  // Queued Timer events are dropped, so none arrives after the timer stops.
  Events_.DropAll(EventType::Timer);
}

void HeadlessPlatform::AdvanceClock(std::uint64_t ms) {
  const std::uint64_t end = Now_ + ms;
  // For example, with interval 100 and Now_ 0, AdvanceClock(250) passes ticks at 100 and 200 but
  // queues a single Timer event, leaving Now_ at 250 and NextTick_ at 300.
  while (TimerInterval_ > 0 && NextTick_ <= end) {
    Now_ = NextTick_;
    Events_.PushOnce(EventType::Timer);
    NextTick_ += static_cast<std::uint64_t>(TimerInterval_);
  }
  Now_ = end;
}

// Input.

WindowId HeadlessPlatform::WindowAt(TPoint screen) const {
  // The walk starts at the top of the z-order, and the bounds tested are the outer ones, frame
  // included.
  for (auto it = ZOrder_.rbegin(); it != ZOrder_.rend(); ++it) {
    const WindowState& state = Windows_.at(*it);
    if (state.Visible && !state.Minimized && state.Bounds.Contains(screen)) return *it;
  }
  return NoWindow;
}

WindowId HeadlessPlatform::MouseTarget() const {
  // The capture window wins wherever the cursor is.
  if (CaptureWindow() != NoWindow) return CaptureWindow();
  const WindowId window = WindowAt(Cursor_);
  if (window == NoWindow) return NoWindow;
  const TPoint client = ScreenToClient(*this, window, Cursor_);
  const TPoint size = ClientSize(*this, window);
  // A cursor on the frame of the topmost window under it (inside its bounds but outside its client
  // size) reaches no window at all, not even one beneath.
  if (client.X < 0 || client.Y < 0 || client.X >= size.X || client.Y >= size.Y) return NoWindow;
  return window;
}

void HeadlessPlatform::QueueMouse(EventType type, TMouseButton button) {
  const WindowId window = MouseTarget();
  if (window == NoWindow || !State(window).Enabled) return;
  // Activation comes first, so its Deactivate and Activate events precede this MouseDown in the
  // queue.
  if (type == EventType::MouseDown && Active_ != window) Activate(window);
  Event event;
  event.Type = type;
  event.Window = window;
  event.Button = button;
  event.Position = ScreenToClient(*this, window, Cursor_);
  Events_.Push(event);
}

void HeadlessPlatform::MoveMouse(TPoint screen) {
  Cursor_ = screen;
  QueueMouse(EventType::MouseMove, mbLeft);
}

void HeadlessPlatform::PressMouse(TMouseButton button) {
  QueueMouse(EventType::MouseDown, button);
}

void HeadlessPlatform::ReleaseMouse(TMouseButton button) {
  QueueMouse(EventType::MouseUp, button);
}

void HeadlessPlatform::Click(TPoint screen, TMouseButton button) {
  MoveMouse(screen);
  PressMouse(button);
  ReleaseMouse(button);
}

void HeadlessPlatform::PressKey(int key, char32_t c, unsigned shift) {
  // Keys go to the active window; with none, or a disabled one, the whole stroke is dropped.
  if (Active_ == NoWindow || !State(Active_).Enabled) return;
  Event down;
  down.Type = EventType::KeyDown;
  down.Window = Active_;
  down.Key = key;
  down.Shift = shift;
  Events_.Push(down);
  if (c != 0) {
    // The Char event copies the key and shift from the key-down and carries the character encoded
    // in the text code page.
    Event character = down;
    character.Type = EventType::Char;
    character.Char = c;
    character.Text = Host().EncodeText(std::u32string(1, c), TextCodePage());
    Events_.Push(character);
  }
  // This is copied from down before the character was set, so the key-up carries no character.
  Event up = down;
  up.Type = EventType::KeyUp;
  Events_.Push(up);
}

void HeadlessPlatform::KeyDown(int key, unsigned shift, bool repeat) {
  if (Active_ == NoWindow || !State(Active_).Enabled) return;
  Event down;
  down.Type = EventType::KeyDown;
  down.Window = Active_;
  down.Key = key;
  down.Shift = shift;
  down.Repeat = repeat;
  Events_.Push(down);
}

void HeadlessPlatform::KeyUp(int key, unsigned shift) {
  if (Active_ == NoWindow || !State(Active_).Enabled) return;
  Event up;
  up.Type = EventType::KeyUp;
  up.Window = Active_;
  up.Key = key;
  up.Shift = shift;
  Events_.Push(up);
}

void HeadlessPlatform::ShowErrorBox(WindowId owner, const std::string& caption,
                                    const std::string& text) {
  // The box is recorded before the handler runs, so the handler sees it as the last entry of
  // ErrorBoxes().
  ErrorBoxes_.push_back({owner, caption, text});
  if (ErrorBoxHandler_) ErrorBoxHandler_(ErrorBoxes_.back());
}
