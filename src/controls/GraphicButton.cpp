/*
 * Drives a graphic button through its look states from mouse, keyboard and accelerator input, and
 * decides when a state change must repaint. A press, from the mouse or the keyboard, is armed and
 * shows bsDown. The matching release clicks only inside the button, and FollowUpState then chooses
 * bsUp or bsMouseOver. In bsMouseOver with hover tracking on, a pooled timer polls the cursor and
 * drops the state to bsUp once the cursor has left. Each path that calls Click checks a
 * TComponentRef afterwards, because the click may destroy the button.
 */
#include "controls/GraphicButton.h"

#include <string_view>

#include "base/Exception.h"
#include "base/Messages.h"
#include "controls/SkinCustomControl.h"
#include "controls/TimerPool.h"
#include "platform/CodePage.h"
#include "platform/Platform.h"

namespace {

constexpr int HoverInterval = 100;

// The three hit tests do not share their bounds: a move counts the right and bottom edge
// lines as inside, a release only the bottom one, the keyboard neither edge.
bool InsideForMove(TPoint p, int width, int height) {
  // For a button 25 wide, x = 25 counts as inside here but not for a release.
  return p.X >= 0 && p.X <= width && p.Y >= 0 && p.Y <= height;
}

bool InsideForRelease(TPoint p, int width, int height) {
  return p.X >= 0 && p.X < width && p.Y >= 0 && p.Y <= height;
}

bool InsideForKeyboard(TPoint p, const TRect& bounds) {
  return bounds.Left < p.X && p.X < bounds.Right && bounds.Top < p.Y && p.Y < bounds.Bottom;
}

bool IsDisabledState(TSkinButtonState state) {
  return state == bsDisabledUp || state == bsDisabledDown;
}

bool IsBetween(TSkinButtonState a, TSkinButtonState b, TSkinButtonState x, TSkinButtonState y) {
  return (a == x && b == y) || (a == y && b == x);
}

TPoint CursorPos() {
  return Platform::HasCurrent() ? Platform::Current().CursorPos() : TPoint{-1, -1};
}

}  // namespace

char32_t AcceleratorOf(const std::string& caption, int codePage) {
  std::size_t at = std::string::npos;
  // A doubled '&' is skipped as a literal ampersand, and the last single one wins: in "Save &&
  // &Exit" the pair at 5 and 6 is skipped and at becomes 9, the E. A '&' as the last character
  // never counts.
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    ++i;
    if (caption[i] != '&') at = i;
  }
  if (at == std::string::npos) return 0;
  // Four bytes hold any one character, in UTF-8 or in a double-byte code page.
  const std::u32string character =
      Platform::Current().Host().DecodeText(std::string_view(caption).substr(at, 4), codePage);
  // A sequence that decodes to nothing yields no accelerator.
  return character.empty() ? 0 : character.front();
}

TSkinBaseGraphicButton::TSkinBaseGraphicButton(TComponent* owner)
    : TSkinBaseControl(owner),
      FontFX_(std::make_unique<TSkinFxCaption>()),
      ButtonLayout_(std::make_unique<TSkinButtonLayout>()) {
  // Clicks come from the release rule alone, never from the framework.
  SetControlStyle(ControlStyle() & ~csClickEvents);
  SetBounds(Left(), Top(), 25, 25);
  // Both callbacks capture this, which is why the destructor clears them again.
  FontFX_->OnChange = [this](TSkinObject* sender) { FontChange(sender); };
  ButtonLayout_->OnChange = [this](TSkinObject* sender) { GetChange(sender); };
}

TSkinBaseGraphicButton::~TSkinBaseGraphicButton() {
  if (HoverTimer_ != 0) DeActivateTimer();
  FontFX_->OnChange = nullptr;
  ButtonLayout_->OnChange = nullptr;
}

void TSkinBaseGraphicButton::SetEnterColor(TColor value) {
  if (EnterColor_ == value) return;
  EnterColor_ = value;
  GetChange(nullptr);
}

void TSkinBaseGraphicButton::SetEnterColorChange(bool value) {
  if (EnterColorChange_ == value) return;
  EnterColorChange_ = value;
  GetChange(nullptr);
}

void TSkinBaseGraphicButton::SetUseCaption(bool value) {
  if (UseCaption_ == value) return;
  UseCaption_ = value;
  GetChange(nullptr);
}

void TSkinBaseGraphicButton::SetMultiLine(bool value) {
  if (MultiLine_ == value) return;
  MultiLine_ = value;
  GetChange(nullptr);
}

bool TSkinBaseGraphicButton::LookFollowsMouse() const {
  // Hover changes the look only with a glyph that greys until hot, a glyph with more than two
  // images, or an enter colour with hover tracking.
  return Glyph_.GreyUntilHot || Glyph_.ImageCount() > 2 || (HoverTracking_ && EnterColorChange_);
}

bool TSkinBaseGraphicButton::NeedsRepaint(TSkinButtonState next) const {
  // A move between bsMouseOver and bsOptionSet skips the repaint with fewer than three images, and
  // so does one between bsUp and bsMouseOver when the look does not follow the mouse.
  if (IsBetween(State_, next, bsMouseOver, bsOptionSet) && Glyph_.ImageCount() < 3) return false;
  if (IsBetween(State_, next, bsUp, bsMouseOver) && !LookFollowsMouse()) return false;
  return true;
}

void TSkinBaseGraphicButton::StateChange(TSkinButtonState next) {
  if (next == State_) return;
  const bool repaint = NeedsRepaint(next);
  // Entering bsMouseOver from anything but bsOptionSet records bsUp, so MouseExit returns to bsUp:
  // going from bsDown to bsMouseOver sets OldState_ to bsUp, not bsDown.
  OldState_ = (next == bsMouseOver && State_ != bsOptionSet) ? bsUp : State_;
  State_ = next;
  if (repaint) ShowLookChange();
  RestartWatchdogFor(State_);
}

void TSkinBaseGraphicButton::ShowLookChange() {
  if (!Visible()) return;
  // An opaque button, or a transparent one whose parent keeps a back bitmap, is painted at once;
  // any other transparent button is invalidated for the next paint pass.
  if (!Transparent_ || CheckOptimized()) {
    PaintNow();
  } else {
    Invalidate();
  }
}

void TSkinBaseGraphicButton::SetFocusCue(bool value) {
  if (FocusCue_ == value) return;
  FocusCue_ = value;
  ShowLookChange();
}

void TSkinBaseGraphicButton::KeyboardPress() {
  // Keyboard and mouse presses exclude each other, so a held mouse press blocks the keyboard one
  // and a repeated key press is ignored.
  if (!Enabled() || KeyboardArmed_ || PressArmed_) return;
  KeyboardArmed_ = true;
  StateChange(bsDown);
}

void TSkinBaseGraphicButton::KeyboardRelease(bool click) {
  if (!KeyboardArmed_) return;
  KeyboardArmed_ = false;
  const TSkinButtonState followUp = FollowUpState(CursorOverForRelease());
  // With a hover-dependent glyph the pressed look stays while Click runs and the state is settled
  // afterwards from the cursor; otherwise the state is set before Click.
  const bool settleLater = Glyph_.GreyUntilHot || Glyph_.ImageCount() >= 3;
  if (!click || !settleLater) StateChange(followUp);
  if (!click) return;
  TComponentRef self(this);
  Click();
  // Click may destroy the button; the reference then reads empty and nothing further is touched.
  if (!self) return;
  if (settleLater) SettleAfterClick(followUp);
}

void TSkinBaseGraphicButton::RestartWatchdogFor(TSkinButtonState state) {
  if (!HoverTracking_) return;
  if (state != bsMouseOver && HoverTimer_ != 0) DeActivateTimer();
  // The timer runs only in bsMouseOver and not while the button is Pressed_; ActivateTimer returns
  // early if a timer already runs.
  if (state == bsMouseOver && !Pressed_) ActivateTimer();
}

// Outside a paint pass: a new paint, so the canvas is bound afresh. A button that is not
// showing has nothing to draw (its window paints it whole once shown).
void TSkinBaseGraphicButton::PaintNow() {
  if (!Showing()) return;
  BeginPaint();
  Paint();
}

void TSkinBaseGraphicButton::ActivateTimer() {
  if (HoverTimer_ != 0) return;
  TSkinTimerPool& pool = SkinApplication().TimerPool();
  const std::uint16_t id = pool.AddTimer();
  // An id of 0 means the pool has no timer left, and the button throws EOutOfResources.
  if (id == 0) throw EOutOfResources(Messages::SNoTimers);
  pool.SetInterval(id, HoverInterval);
  pool.SetOnTimer(id, [this] { VerifyMouseOver(); });
  HoverTimer_ = id;
  pool.SetEnabled(id, true);
}

void TSkinBaseGraphicButton::DeActivateTimer() {
  TSkinTimerPool& pool = SkinApplication().TimerPool();
  // Callers check HoverTimer_ != 0 first; the id is reset to 0 so ActivateTimer can take a new one
  // later.
  pool.SetEnabled(HoverTimer_, false);
  pool.SetOnTimer(HoverTimer_, nullptr);
  pool.RemoveTimer(HoverTimer_);
  HoverTimer_ = 0;
}

bool TSkinBaseGraphicButton::CursorOverForRelease() const {
  const TPoint p = ScreenToClient(CursorPos());
  return InsideForRelease(p, ClientWidth(), ClientHeight());
}

bool TSkinBaseGraphicButton::CursorOverForKeyboard() const {
  TWinControl* form = WindowControl();
  if (!form) return false;
  return InsideForKeyboard(form->ScreenToClient(CursorPos()), BoundsRect());
}

void TSkinBaseGraphicButton::VerifyMouseOver() {
  // Called every HoverInterval by the watchdog: once the cursor has left without a MouseExit, the
  // state falls to bsUp, which in turn stops the timer through RestartWatchdogFor.
  if (Enabled() && !CursorOverForRelease()) StateChange(bsUp);
}

void TSkinBaseGraphicButton::SetMouseOver(bool value) {
  // The enter event fires and the state rises only from bsUp with hover tracking; the exit event
  // fires only when the flag was set.
  if (value && !MouseOver_ && State_ == bsUp && HoverTracking_) {
    FireMouseEnter();
    StateChange(bsMouseOver);
  } else if (!value && MouseOver_) {
    FireMouseExit();
  }
  const bool changed = MouseOver_ != value;
  MouseOver_ = value;
  if (changed && RepaintsOnMouseOver()) PaintNow();
}

void TSkinBaseGraphicButton::Click() {
  TSkinBaseControl::Click();
}

bool TSkinBaseGraphicButton::CheckOptimized() {
  TSkinCustomControl* parent = SkinParent();
  return Transparent_ && parent && parent->BackBitmapCheck();
}

void TSkinBaseGraphicButton::GetChange(const void*) {
  if (!IsLoading()) Invalidate();
}

// The effect or the font changed: the next paint gives the canvas the font. Every font here
// is an outline font, so a rotated caption never needs another face.
void TSkinBaseGraphicButton::FontChange(const void* sender) {
  // A change of the button's own font stops it from following the parent font; this runs before
  // the loading check, so it applies during loading too.
  if (sender == &Font()) SetParentFont(false);
  if (IsLoading()) return;
  GetChange(sender);
}

void TSkinBaseGraphicButton::MouseEnter() {
  FireMouseEnter();
  if (State_ == bsUp && HoverTracking_ && Enabled()) {
    StateChange(bsMouseOver);
    // SetMouseOver then finds the state already bsMouseOver and fires no second enter event.
    SetMouseOver(true);
  }
}

// The application has no hint window, so there is none to hide.
void TSkinBaseGraphicButton::MouseExit() {
  FireMouseExit();
  // Restores the state recorded on entering, which is bsUp unless the hover came from bsOptionSet.
  if (State_ == bsMouseOver) StateChange(OldState_);
  SetMouseOver(false);
}

void TSkinBaseGraphicButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TComponentRef self(this);
  TSkinBaseControl::MouseDown(button, shift, x, y);
  if (!self || button != mbLeft || !Enabled()) return;
  PressArmed_ = true;
  StateChange(Pressed_ ? State_ : bsDown);
}

void TSkinBaseGraphicButton::MouseMove(TShiftState shift, int x, int y) {
  if (State_ == bsDropDownOpen) return;
  TComponentRef self(this);
  TSkinBaseControl::MouseMove(shift, x, y);
  if (!self || !Enabled()) return;
  const bool inside = InsideForMove({x, y}, ClientWidth(), ClientHeight());
  TSkinButtonState next = State_;
  // Dragging a held press outside shows bsUp, and moving back inside shows bsDown, or bsOptionSet
  // for a Pressed_ button.
  if (PressArmed_ && inside) {
    next = Pressed_ ? bsOptionSet : bsDown;
  } else if (PressArmed_) {
    next = bsUp;
  }
  StateChange(next);
  if (inside && !MouseOver_) {
    FireMouseEnter();
    if (State_ == bsUp && HoverTracking_) StateChange(bsMouseOver);
    SetMouseOver(true);
  }
  SetMouseOver(inside);
}

TSkinButtonState TSkinBaseGraphicButton::FollowUpState(bool inside) const {
  if (IsDisabledState(State_)) return State_;
  if (inside && HoverTracking_) return bsMouseOver;
  return bsUp;
}

// Only the left button arms a press, so only its release may complete one.
void TSkinBaseGraphicButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (State_ == bsDropDownOpen) return;
  TComponentRef self(this);
  TSkinBaseControl::MouseUp(button, shift, x, y);
  if (!self || !PressArmed_ || button != mbLeft) return;
  PressArmed_ = false;
  // The bottom edge line counts but the right one does not: on a 25 by 25 button, a release at
  // (24, 25) clicks and one at (25, 24) does not.
  const bool inside = InsideForRelease({x, y}, ClientWidth(), ClientHeight());
  const TSkinButtonState followUp = FollowUpState(inside);
  if (!inside) {
    StateChange(followUp);
    return;
  }
  const bool settleLater = Glyph_.GreyUntilHot || Glyph_.ImageCount() >= 3;
  if (!settleLater) StateChange(followUp);
  Click();
  if (!self) return;
  if (settleLater) SettleAfterClick(followUp);
}

// The pressed look lasted while the click ran; now the cursor decides.
void TSkinBaseGraphicButton::SettleAfterClick(TSkinButtonState followUp) {
  if (IsDisabledState(State_)) return;
  if (CursorOverForRelease()) {
    SettlingAfterClick_ = 1;
    // A cursor still over the button turns a bsUp follow-up into bsMouseOver even without hover
    // tracking; SettlingAfterClick_ is 1 only during this call.
    StateChange(followUp == bsUp ? bsMouseOver : followUp);
    SettlingAfterClick_ = 0;
  } else {
    StateChange(followUp);
  }
}

void TSkinBaseGraphicButton::CMDialogChar(TMessage& message) {
  // The match ignores case on both sides, and the caption is decoded with the code page of the
  // font's charset.
  const char32_t accelerator = AcceleratorOf(Caption(), FontTextCodePage(Font().Charset()));
  const auto typed = static_cast<char32_t>(message.WParam);
  if (accelerator == 0 || UpperCharacter(accelerator) != UpperCharacter(typed)) return;
  if (!Enabled() || !Parent() || !Parent()->Enabled() || !Visible()) return;
  message.Result = 1;
  TComponentRef self(this);
  SetMouseOver(true);
  // The button is painted hot, clicked and painted again, and it stays hot only if the keyboard
  // test finds the cursor over it.
  PaintNow();
  Click();
  if (!self) return;
  PaintNow();
  if (!CursorOverForKeyboard()) {
    SetMouseOver(false);
    PaintNow();
  }
}

// The state is set directly; a watchdog of the old state has nothing left to watch, and a
// press held while the button was disabled may no longer click.
void TSkinBaseGraphicButton::CMEnabledChanged(TMessage& message) {
  TSkinBaseControl::CMEnabledChanged(message);
  if (Enabled()) {
    // Enabling returns to bsUp or bsOptionSet from any state, including a hover or press that was
    // showing.
    State_ = Pressed_ ? bsOptionSet : bsUp;
  } else {
    State_ = Pressed_ ? bsDisabledDown : bsDisabledUp;
    PressArmed_ = false;
    KeyboardArmed_ = false;
  }
  if (HoverTimer_ != 0) DeActivateTimer();
  Invalidate();
}

void TSkinBaseGraphicButton::CMFontChanged(TMessage& message) {
  FontChange(&Font());
  // A transparent button repaints at once; an opaque one leaves the notification to the base
  // class.
  if (Transparent_) {
    PaintNow();
  } else {
    TSkinBaseControl::CMFontChanged(message);
  }
}

void TSkinBaseGraphicButton::CMTextChanged(TMessage&) {
  if (Transparent_) {
    PaintNow();
  } else {
    Invalidate();
  }
}
