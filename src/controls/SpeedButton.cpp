/*
 * Draws speed buttons with a face style and a scale. Free routines give each style's bevel, draw
 * the frame or face for a state, and draw a two-colour dotted focus cue. Paint draws the
 * background for explorer styles, repeats the frame once per scaled pixel, and draws the caption
 * into a bevel-inset area in layout coordinates, shifted when the button is pressed. The focus cue
 * then goes inside the frame. Changing style switches glyph greying and opacity, and changes of
 * style or scale notify through GetChange.
 */
#include "controls/SpeedButton.h"

#include <algorithm>

#include "controls/CanvasTextDevice.h"
#include "controls/SkinCustomControl.h"
#include "controls/TextEffects.h"

namespace {

bool IsExplorer(TSkinUserButtonStyle style) {
  return style == ubsExplorer || style == ubsExplorerColored;
}

// bsDisabledDown counts as pressed for the frame, but ShiftsCaption below leaves it out, so a
// disabled pressed button looks sunken while its caption stays in place.
bool LooksDown(TSkinButtonState state) {
  return state == bsOptionSet || state == bsDown || state == bsDropDownOpen ||
         state == bsDisabledDown;
}

bool ShiftsCaption(TSkinButtonState state) {
  return state == bsOptionSet || state == bsDown || state == bsDropDownOpen;
}

// States in which EnterColor replaces the font colour, provided hover tracking and
// EnterColorChange are both on.
bool ShowsEnterColor(TSkinButtonState state) {
  return state == bsMouseOver || state == bsOptionSet || state == bsDown || state == bsDragOver ||
         state == bsDropDownOpen;
}

bool GreyUntilHot(TSkinUserButtonStyle style) {
  return style == ubsFlatUnColored || style == ubsNavigator || style == ubsExplorer;
}

// The desktop draws new-style controls, so an undecided style is the newer one.
TSkinUserButtonStyle Resolved(TSkinUserButtonStyle style) {
  return style == ubsAutoDetect ? ubsWin40 : style;
}

}  // namespace

// ubsAutoDetect resolves to ubsWin40 and so falls to the default of 2.
int SkinGetButtonBevel(TSkinUserButtonStyle style) {
  switch (Resolved(style)) {
    case ubsWin31:
      return 3;
    case ubsFlat:
    case ubsFlatUnColored:
    case ubsExplorer:
    case ubsExplorerColored:
      return 1;
    default:
      return 2;
  }
}

// The explorer face is a one-pixel edge only; the other styles here get a plain face with a
// two-pixel edge, as the launcher never shows them.
void SkinDrawBtnFace(TCanvas& canvas, const TRect& rect, TSkinUserButtonStyle style,
                     TSkinButtonState state, bool, unsigned, TColor color) {
  // A copy, because BF_ADJUST shrinks the rectangle after each edge.
  TRect r = rect;
  // Explorer faces stay transparent: at rest nothing is drawn, when hot a raised edge, and when
  // pressed a sunken one.
  if (IsExplorer(style)) {
    if (LooksDown(state)) {
      canvas.DrawEdge(r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    } else if (state == bsMouseOver) {
      canvas.DrawEdge(r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    }
    return;
  }
  canvas.Brush() = {color, bsSolid};
  canvas.FillRect(r);
  canvas.DrawEdge(r, LooksDown(state) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
}

// Dots alternate along each side; the corners take the colour their place gives them.
void SkinDrawFocusCue(TCanvas& canvas, const TRect& rect, int dot) {
  // Needs room for at least two dots each way; a zero or negative dot size draws nothing.
  if (dot <= 0 || rect.Width() < 2 * dot || rect.Height() < 2 * dot) return;
  const auto put = [&](int x, int y, int index) {
    canvas.Brush() = {index % 2 == 0 ? clBlack : clWhite, bsSolid};
    canvas.FillRect({x, y, x + dot, y + dot});
  };
  int index = 0;
  // The top and bottom rows start with index 0, so both left corners are black. For dot 1 and a 4
  // by 4 rect, x runs 0 to 3 with black, white, black, white.
  for (int x = rect.Left; x + dot <= rect.Right; x += dot, ++index) {
    put(x, rect.Top, index);
    put(x, rect.Bottom - dot, index);
  }
  index = 1;
  // The sides skip the corner rows and start at index 1, so colours keep alternating below the
  // corner. In the 4 by 4 example only y = 1 (white) and y = 2 (black) are drawn here.
  for (int y = rect.Top + dot; y + 2 * dot <= rect.Bottom; y += dot, ++index) {
    put(rect.Left, y, index);
    put(rect.Right - dot, y, index);
  }
}

TSkinCustomSpeedButton::TSkinCustomSpeedButton(TComponent* owner) : TSkinBaseGraphicButton(owner) {
  SetHoverTracking(true);
  // Keeps the position and gives a default size of 23 by 22.
  SetBounds(Left(), Top(), 23, 22);
}

void TSkinCustomSpeedButton::SetStyle(TSkinUserButtonStyle value) {
  // An unchanged style neither touches the glyph nor notifies.
  if (Style_ == value) return;
  Glyph().GreyUntilHot = GreyUntilHot(value);
  // Only moves into or out of the explorer styles change opacity; switching between two other
  // styles leaves it as it is.
  if (IsExplorer(value)) {
    SetTransparentFace(true);
    SetControlStyle(ControlStyle() & ~csOpaque);
  } else if (IsExplorer(Style_)) {
    SetTransparentFace(false);
    SetControlStyle(ControlStyle() | csOpaque);
  }
  Style_ = value;
  // Routed through Change, so nothing is raised while updates are locked.
  GetChange(nullptr);
}

bool TSkinCustomSpeedButton::LookFollowsMouse() const {
  // Relies on enum order: every style from ubsClassicFlat through ubsExplorerColored follows the
  // mouse.
  return (Style_ >= ubsClassicFlat && Style_ <= ubsExplorerColored) ||
         TSkinBaseGraphicButton::LookFollowsMouse();
}

bool TSkinCustomSpeedButton::RepaintsOnMouseOver() const {
  return Style_ >= ubsClassicFlat && Style_ <= ubsNavigator;
}

void TSkinCustomSpeedButton::PaintBackground(TCanvas& canvas, const TRect& rect) {
  TSkinCustomControl* parent = SkinParent();
  // When optimised, the parent paints its own background under the button at the button's
  // position; if that fails, a solid fill in Color is used.
  if (CheckOptimized() && parent->BackDrawArea(canvas, rect, {Left(), Top()}, 0)) return;
  canvas.Brush() = {Color(), bsSolid};
  canvas.FillRect(rect);
}

void TSkinCustomSpeedButton::SetScale(const TScale& value) {
  if (Scale_ == value) return;
  Scale_ = value;
  GetChange(nullptr);
}

TLayoutScale TSkinCustomSpeedButton::LayoutScale() const {
  // The button's position is turned back into layout units, so the device can place layout
  // coordinates on the canvas.
  return {Scale_, {Scale_.Invert(Left()), Scale_.Invert(Top())}};
}

TRect TSkinCustomSpeedButton::LayoutClientRect() const {
  // The client rectangle in layout units, at the origin.
  const TRect layout = Scale_.Invert(BoundsRect());
  return {0, 0, layout.Width(), layout.Height()};
}

TSkinButtonState TSkinCustomSpeedButton::LookState() const {
  return FocusCue() && State() == bsUp ? bsMouseOver : State();
}

// A scaled frame is as many one-pixel frames inside each other as the scale makes of a pixel.
// The focus cue lies one pixel inside the frame, over the caption's margin.
void TSkinCustomSpeedButton::Paint() {
  if (IsLoading()) return;
  TCanvas& canvas = Canvas();
  const int bevel = SkinGetButtonBevel(Style_);
  const TRect client = ClientRect();
  if (IsExplorer(Style_)) PaintBackground(canvas, client);
  // At least one frame even when the scale makes less than one pixel of 1.
  const int frameWidth = std::max(1, Scale_.Apply(1));
  for (int i = 0; i < frameWidth; ++i) {
    // Pass i is inset by i pixels, so the frames nest. Two passes draw on client and on client
    // shrunk by 1.
    SkinDrawBtnFace(canvas, client.Inflate(-i, -i), Style_, LookState(), MouseOver(),
                    SKIN_BTNFACE_MOUSEOVER_LOOK | SKIN_BTNFACE_TRANSPARENT, Color());
  }
  // In layout units, because DrawGlyphAndText scales through the text device.
  TRect captionArea = LayoutClientRect().Inflate(-bevel, -bevel);
  // Uses State, not LookState, so a focused button at rest looks hot but its caption does not
  // shift.
  if (ShiftsCaption(State())) captionArea = captionArea.Offset(1, 1);
  DrawGlyphAndText(canvas, captionArea);
  if (FocusCue()) {
    // Explorer bevel 1 with frameWidth 2 gives an inset of 4 and dots 2 pixels wide.
    const int inset = (bevel + 1) * frameWidth;
    SkinDrawFocusCue(canvas, client.Inflate(-inset, -inset), frameWidth);
  }
}

// Measuring the caption opens its font and makes its glyphs, which the paint then finds.
void TSkinCustomSpeedButton::PrepareToPaint() {
  // Nothing to measure when loading or when there is no visible caption.
  if (IsLoading() || !UseCaption() || Caption().empty()) return;
  // A throwaway canvas: only the side effect of measuring is wanted.
  TCanvas measure;
  measure.Font().Assign(Font());
  measure.TextWidth(Caption());
}

void TSkinCustomSpeedButton::DrawGlyphAndText(TCanvas& canvas, const TRect& rect) {
  canvas.Font().Assign(Font());
  if (ShowsEnterColor(LookState()) && HoverTracking() && EnterColorChange()) {
    canvas.Font().SetColor(EnterColor());
  }
  TSkinDrawTextStyles styles = Enabled() ? TSkinDrawTextStyles{dtEnabled, dt3DDisabled}
                                         : TSkinDrawTextStyles{dtDisabled, dt3DDisabled};
  // With UseCaption off, the text is empty and SkinDrawTextExt draws nothing, but the layout still
  // runs.
  const std::string text = UseCaption() ? Caption() : std::string();
  TSkinCanvasTextDevice device(
      canvas, Scale_.IsOne() ? std::nullopt : std::optional<TLayoutScale>(LayoutScale()));
  // No glyph and no extra flags; accelChar true means "&" marks an accelerator.
  SkinDrawTextAndGlyphExt(device, text, &FontFX(), rect, {}, ButtonLayout(), MultiLine(), true,
                          styles, 0);
}
