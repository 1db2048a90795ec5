#pragma once

#include "controls/GraphicButton.h"
#include "graphics/Canvas.h"

// Pixels by which the caption area of a style is inset from the button's edge.
int SkinGetButtonBevel(TSkinUserButtonStyle style);

// Option flags of the face routine.
inline constexpr unsigned SKIN_BTNFACE_MOUSEOVER_LOOK = 1;
inline constexpr unsigned SKIN_BTNFACE_FOCUS = 2;
inline constexpr unsigned SKIN_BTNFACE_TRANSPARENT = 4;

// Draws the frame (and, for the opaque styles, the face) of a button in a state.
void SkinDrawBtnFace(TCanvas& canvas, const TRect& rect, TSkinUserButtonStyle style,
                     TSkinButtonState state, bool mouseOver, unsigned options, TColor color);

// The keyboard focus cue: a dotted rectangle of black and white dots, so that one colour of
// it shows on any picture; dot is the side of one dot in pixels.
void SkinDrawFocusCue(TCanvas& canvas, const TRect& rect, int dot);

// A button with a face style; the launcher's buttons are flat explorer buttons.
class TSkinCustomSpeedButton : public TSkinBaseGraphicButton {
 public:
  explicit TSkinCustomSpeedButton(TComponent* owner);

  TSkinUserButtonStyle Style() const { return Style_; }
  void SetStyle(TSkinUserButtonStyle value);

  // The button's bounds are its layout's bounds scaled (edge by edge) by Scale: its frame,
  // caption and caption offsets are drawn as in the layout, Scale times as large.
  const TScale& Scale() const { return Scale_; }
  void SetScale(const TScale& value);

  // Draws the caption into rect of canvas; rect is in the layout's coordinates.
  void DrawGlyphAndText(TCanvas& canvas, const TRect& rect);
  void Paint() override;
  void PrepareToPaint() override;

 protected:
  bool LookFollowsMouse() const override;
  bool RepaintsOnMouseOver() const override;

 private:
  void PaintBackground(TCanvas& canvas, const TRect& rect);
  TLayoutScale LayoutScale() const;
  // The state the button is drawn in: a focused button at rest looks hot.
  TSkinButtonState LookState() const;
  TRect LayoutClientRect() const;

  TSkinUserButtonStyle Style_ = ubsAutoDetect;
  TScale Scale_;
};

class TSkinSpeedButton : public TSkinCustomSpeedButton {
 public:
  using TSkinCustomSpeedButton::TSkinCustomSpeedButton;
};
