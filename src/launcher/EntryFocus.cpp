/*
 * Keeps the keyboard focus among the entry buttons and turns keys into focus moves and clicks.
 * KeyDown sorts each key into navigation or click; navigation picks a target through Step, Edge or
 * Nearest, and MoveTo applies it by moving the cue and calling OnFocusMoved. Space presses on key
 * down and clicks on KeyUp, with SpaceEntry_ linking the two. Enter presses and releases at once.
 * NearestPlace scores the bounds that Nearest collects from the buttons.
 */
#include "launcher/EntryFocus.h"

#include <cstdlib>
#include <limits>

#include "platform/Platform.h"

namespace {

bool IsArrow(int key) {
  return key == Keys::VK_LEFT || key == Keys::VK_RIGHT || key == Keys::VK_UP ||
         key == Keys::VK_DOWN;
}

// How far the centre b lies from the centre a along the arrow and across it, in half pixels;
// along is 0 or less when b does not lie that way.
void Distances(const TRect& a, const TRect& b, int key, long long& along, long long& across) {
  // Summing both edges gives twice the centre, so no halving rounds away. For example, a spanning
  // 0 to 10 and b spanning 20 to 30 gives dx = 50 - 10 = 40 half pixels.
  const long long dx = (static_cast<long long>(b.Left) + b.Right) - (a.Left + a.Right);
  const long long dy = (static_cast<long long>(b.Top) + b.Bottom) - (a.Top + a.Bottom);
  switch (key) {
    case Keys::VK_LEFT:
      along = -dx, across = std::llabs(dy);
      return;
    case Keys::VK_RIGHT:
      along = dx, across = std::llabs(dy);
      return;
    case Keys::VK_UP:
      along = -dy, across = std::llabs(dx);
      return;
    // Any key not matched above, VK_DOWN among them, counts as down.
    default:
      along = dy, across = std::llabs(dx);
      return;
  }
}

}  // namespace

int NearestPlace(const std::vector<TRect>& places, const std::vector<bool>& focusable, int from,
                 int key) {
  // A from outside places gives -1. focusable must be at least as long as places.
  if (from < 0 || static_cast<std::size_t>(from) >= places.size()) return -1;
  int best = -1;
  long long bestScore = std::numeric_limits<long long>::max();
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (static_cast<int>(i) == from || !focusable[i]) continue;
    long long along = 0, across = 0;
    Distances(places[static_cast<std::size_t>(from)], places[i], key, along, across);
    if (along <= 0) continue;
    // Being off to the side costs double. A place 40 along and 10 across scores 60, which beats a
    // place straight ahead at 70.
    const long long score = along + 2 * across;
    if (score < bestScore) bestScore = score, best = static_cast<int>(i);
  }
  return best;
}

TEntryFocus::TEntryFocus(std::vector<TSkinBaseGraphicButton*> buttons)
    : Buttons_(std::move(buttons)) {
  // With no focusable entry the focus stays -1. The cue stays hidden until a key calls ShowCue.
  Focused_ = Edge(false);
}

TSkinBaseGraphicButton* TEntryFocus::Button(int entry) const {
  if (entry < 0 || entry >= EntryCount()) return nullptr;
  return Buttons_[static_cast<std::size_t>(entry)];
}

bool TEntryFocus::IsFocusable(int entry) const {
  const TSkinBaseGraphicButton* button = Button(entry);
  return button && button->Visible() && button->Enabled() && button->Width() > 0 &&
         button->Height() > 0;
}

int TEntryFocus::Hot() const {
  for (int i = 0; i < EntryCount(); ++i) {
    const TSkinBaseGraphicButton* button = Button(i);
    // Either the hover flag or the bsMouseOver state counts, and the first visible match in entry
    // order wins.
    if (button && button->Visible() && (button->MouseOver() || button->State() == bsMouseOver))
      return i;
  }
  return -1;
}

bool TEntryFocus::KeyDown(int key, unsigned shift, bool repeat) {
  if (key == Keys::VK_MENU) {
    ShowCue();
    return false;  // Alt goes on: its letter may be an entry's accelerator
  }
  const bool navigation =
      key == Keys::VK_TAB || IsArrow(key) || key == Keys::VK_HOME || key == Keys::VK_END;
  const bool click = key == Keys::VK_RETURN || key == Keys::VK_SPACE;
  // Alt and Ctrl combinations pass on to the window; Shift alone is kept for Shift+Tab.
  if ((!navigation && !click) || (shift & (ssAlt | ssCtrl)) != 0) return false;
  // A held arrow walks on, as in any list; a held Enter or Space clicks once.
  if (Focused_ < 0 || (click && repeat)) return true;
  if (key == Keys::VK_RETURN) {
    // Enter while Space is down does not click, so one press cannot click twice.
    if (SpaceEntry_ < 0) PressEnter();
    return true;
  }
  if (key == Keys::VK_SPACE) {
    SpaceEntry_ = Focused_;
    // Focused_ is a valid index here, so Button returns non-null.
    Button(Focused_)->KeyboardPress();
    return true;
  }
  ShowCue();
  if (key == Keys::VK_TAB) MoveTo(Step(Focused_, (shift & ssShift) ? -1 : 1));
  if (key == Keys::VK_HOME || key == Keys::VK_END) MoveTo(Edge(key == Keys::VK_END));
  if (IsArrow(key)) MoveTo(Nearest(key));
  return true;
}

bool TEntryFocus::KeyUp(int key) {
  if (key != Keys::VK_SPACE || SpaceEntry_ < 0) return false;
  ReleaseSpace(true);
  return true;
}

// The button may end the window while its click runs: nothing of this object is used after.
void TEntryFocus::ReleaseSpace(bool click) {
  TSkinBaseGraphicButton* button = Button(SpaceEntry_);
  // Cleared before the release, so code run by the click finds no Space pending.
  SpaceEntry_ = -1;
  if (button) button->KeyboardRelease(click);
}

void TEntryFocus::PressEnter() {
  TSkinBaseGraphicButton* button = Button(Focused_);
  button->KeyboardPress();
  button->KeyboardRelease(true);
}

bool TEntryFocus::ClickByKeyboard(int entry) {
  if (!IsFocusable(entry)) return false;
  MoveTo(entry);
  PressEnter();
  return true;
}

void TEntryFocus::FocusEntry(int entry) {
  if (IsFocusable(entry)) MoveTo(entry);
}

void TEntryFocus::ShowCue() {
  if (CueShown_) return;
  CueShown_ = true;
  if (TSkinBaseGraphicButton* button = Button(Focused_)) button->SetFocusCue(true);
}

void TEntryFocus::MoveTo(int entry) {
  if (entry < 0 || entry == Focused_) return;
  // A Space press pending on the old entry is given up without a click.
  if (SpaceEntry_ >= 0) ReleaseSpace(false);
  if (TSkinBaseGraphicButton* old = Button(Focused_)) old->SetFocusCue(false);
  Focused_ = entry;
  if (CueShown_) Button(Focused_)->SetFocusCue(true);
  if (OnFocusMoved) OnFocusMoved(Focused_);
}

int TEntryFocus::Step(int from, int direction) const {
  const int count = EntryCount();
  for (int i = 1; i <= count; ++i) {
    // The double modulo keeps negative steps in range: from 0 with direction -1 and count 5 gives
    // (-1 + 5) % 5 = 4. from itself is tried last. A count of 0 gives -1.
    const int entry = ((from + direction * i) % count + count) % count;
    if (IsFocusable(entry)) return entry;
  }
  return -1;
}

int TEntryFocus::Edge(bool last) const {
  for (int i = 0; i < EntryCount(); ++i) {
    const int entry = last ? EntryCount() - 1 - i : i;
    if (IsFocusable(entry)) return entry;
  }
  return -1;
}

int TEntryFocus::Nearest(int key) const {
  std::vector<TRect> places;
  std::vector<bool> focusable;
  for (int i = 0; i < EntryCount(); ++i) {
    const TSkinBaseGraphicButton* button = Button(i);
    // An entry without a button gets an empty rectangle, but it is marked unfocusable, so it is
    // never chosen.
    places.push_back(button ? button->BoundsRect() : TRect{});
    focusable.push_back(IsFocusable(i));
  }
  return NearestPlace(places, focusable, Focused_, key);
}
