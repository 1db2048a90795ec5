#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/ButtonLayout.h"
#include "controls/FxCaption.h"
#include "controls/SkinControl.h"

enum TSkinButtonState : std::uint8_t {
  bsUp,
  bsDisabledUp,
  bsMouseOver,
  bsOptionSet,
  bsDown,
  bsDragOver,
  bsDropDownOpen,
  bsDisabledDown
};

enum TSkinUserButtonStyle : std::uint8_t {
  ubsAutoDetect,
  ubsWin31,
  ubsWin40,
  ubsClassic,
  ubsClassicFlat,
  ubsFlat,
  ubsFlatUnColored,
  ubsNavigator,
  ubsExplorer,
  ubsExplorerColored,
  ubsIntegrated
};

// The glyph of a button: how many images it has and whether it stays grey until hot. The
// launcher shows none, but the mode takes part in the state rules.
struct TSkinGlyph {
  bool GreyUntilHot = false;
  int NumGlyphs = 1;
  bool Empty = true;
  int ImageCount() const { return Empty ? 0 : NumGlyphs; }
};

// A push button without a window that follows the mouse.
//
// Transitions of an enabled explorer button outside any group (the tests walk this table):
//
//   state        event                                   next state
//   bsUp         mouse enters, or first move over it     bsMouseOver (watchdog starts)
//   bsMouseOver  mouse leaves                            OldState (bsUp; watchdog stops)
//   bsMouseOver  watchdog finds the cursor outside       bsUp
//   bsMouseOver  left press                              bsDown (watchdog stops)
//   bsUp         left press                              bsDown
//   bsDown       move outside while pressed              bsUp
//   bsUp         move back over it while pressed         bsDown
//   bsDown       release over it                         bsDown while OnClick runs, then
//                                                        bsMouseOver
//   bsUp         release outside while pressed           bsUp, no click
//   any          Enabled becomes false                   bsDisabledUp
//   bsDisabledUp Enabled becomes true                    bsUp
//   bsUp, bsMouseOver  KeyboardPress                     bsDown
//   bsDown       KeyboardRelease(click)                  bsDown while OnClick runs, then
//                                                        bsMouseOver under the cursor, else bsUp
//   bsDown       KeyboardRelease(no click)               bsMouseOver under the cursor, else bsUp
//
// StateChange is the only way mouse or keyboard input changes State; the handlers only pick
// the next one. The focus cue is no state: it is drawn over whatever state the button is in.
class TSkinBaseGraphicButton : public TSkinBaseControl {
 public:
  explicit TSkinBaseGraphicButton(TComponent* owner);
  ~TSkinBaseGraphicButton() override;

  TSkinButtonState State() const { return State_; }
  TSkinButtonState OldState() const { return OldState_; }
  bool HoverTracking() const { return HoverTracking_; }
  bool MouseOver() const { return MouseOver_; }
  bool PressArmed() const { return PressArmed_; }
  std::uint16_t HoverTimer() const { return HoverTimer_; }
  std::int32_t SettlingAfterClick() const { return SettlingAfterClick_; }
  bool Transparent() const { return Transparent_; }

  TColor EnterColor() const { return EnterColor_; }
  void SetEnterColor(TColor value);
  bool EnterColorChange() const { return EnterColorChange_; }
  void SetEnterColorChange(bool value);
  TSkinFxCaption& FontFX() { return *FontFX_; }
  TSkinButtonLayout& ButtonLayout() { return *ButtonLayout_; }
  bool HideHint() const { return HideHint_; }
  void SetHideHint(bool value) { HideHint_ = value; }
  bool UseCaption() const { return UseCaption_; }
  void SetUseCaption(bool value);
  bool MultiLine() const { return MultiLine_; }
  void SetMultiLine(bool value);
  bool Pressed() const { return Pressed_; }
  // Whether the button shows that it has the keyboard focus.
  bool FocusCue() const { return FocusCue_; }
  void SetFocusCue(bool value);
  // The key that clicks went down: the pressed look, as a mouse press gives it.
  void KeyboardPress();
  // That key came up (click) or the press was given up (no click): the road of a mouse
  // release over the button, or of one outside it.
  void KeyboardRelease(bool click);
  bool KeyboardArmed() const { return KeyboardArmed_; }

  void StateChange(TSkinButtonState next);
  void SetMouseOver(bool value);
  void Click() override;
  bool CheckOptimized() override;
  // The hover watchdog's check.
  void VerifyMouseOver();

 protected:
  void SetHoverTracking(bool value) { HoverTracking_ = value; }
  void SetTransparentFace(bool value) { Transparent_ = value; }
  TSkinGlyph& Glyph() { return Glyph_; }

  // Whether the look of the button follows the mouse even when nothing else tells.
  virtual bool LookFollowsMouse() const;
  // Whether a change of MouseOver alone repaints the button.
  virtual bool RepaintsOnMouseOver() const { return false; }
  void PaintNow();
  // Shows a change of the look: at once where the button can paint itself alone.
  void ShowLookChange();

  void ActivateTimer();
  void DeActivateTimer();
  void FontChange(const void* sender);
  void GetChange(const void* sender) override;

  void MouseEnter() override;
  void MouseExit() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

  void CMDialogChar(TMessage& message) override;
  void CMEnabledChanged(TMessage& message) override;
  void CMFontChanged(TMessage& message) override;
  void CMTextChanged(TMessage& message) override;

 private:
  bool NeedsRepaint(TSkinButtonState next) const;
  void RestartWatchdogFor(TSkinButtonState state);
  TSkinButtonState FollowUpState(bool inside) const;
  void SettleAfterClick(TSkinButtonState followUp);
  bool CursorOverForRelease() const;
  bool CursorOverForKeyboard() const;

  bool HoverTracking_ = false;
  bool MouseOver_ = false;
  bool PressArmed_ = false;
  std::uint16_t HoverTimer_ = 0;
  std::int32_t SettlingAfterClick_ = 0;
  TSkinButtonState State_ = bsUp;
  TSkinButtonState OldState_ = bsUp;
  bool Transparent_ = false;

  TColor EnterColor_ = clCaptionText;
  bool EnterColorChange_ = false;
  bool HideHint_ = true;
  bool UseCaption_ = true;
  bool MultiLine_ = false;
  bool Pressed_ = false;
  bool FocusCue_ = false;
  bool KeyboardArmed_ = false;
  TSkinGlyph Glyph_;
  std::unique_ptr<TSkinFxCaption> FontFX_;
  std::unique_ptr<TSkinButtonLayout> ButtonLayout_;
};

// The character after the last single & of caption (&& is a literal &), decoded from
// codePage; 0 when none.
char32_t AcceleratorOf(const std::string& caption, int codePage);
