/*
 * Turns a menu entry into the rectangles the checks compare: the clamped button rectangle, the
 * area inside its bevel, and the caption block measured on an off-screen canvas and centred in
 * that area. The two Window functions scale the unscaled results through the layout, so measuring
 * comes first and scaling last.
 */
#include "check/ButtonGeometry.h"

#include <algorithm>
#include <cstdint>

#include "controls/CanvasTextDevice.h"
#include "controls/FxCaption.h"
#include "controls/SpeedButton.h"
#include "controls/TextEffects.h"
#include "graphics/Canvas.h"
#include "platform/CodePage.h"

namespace {

// Menu coordinates are clamped to this magnitude, so sums of them cannot overflow.
constexpr std::int32_t CoordinateLimit = 1 << 28;

}  // namespace

TRect ButtonRect(const TMenuEntry& entry) {
  const auto coordinate = [](std::int32_t v) {
    return std::clamp(v, -CoordinateLimit, CoordinateLimit);
  };
  // A negative width or height becomes 0, so the rectangle is empty rather than inverted; for
  // example, Width -5 at X 10 gives Left and Right both 10.
  const auto extent = [](std::int32_t v) { return std::clamp(v, 0, CoordinateLimit); };
  return Bounds(coordinate(entry.X), coordinate(entry.Y), extent(entry.Width),
                extent(entry.Height));
}

TRect FrameVisibleArea(TPoint pictureSize) {
  return TRect{0, 0, std::max(0, pictureSize.X - FrameHiddenRight),
               std::max(0, pictureSize.Y - FrameHiddenBottom)};
}

TRect CaptionArea(const TMenuEntry& entry) {
  const int bevel = SkinGetButtonBevel(ubsExplorer);
  // A negative inflate shrinks each side by the bevel: a button 100 wide with a bevel of 1 leaves
  // 98.
  return ButtonRect(entry).Inflate(-bevel, -bevel);
}

// The launcher reads every caption of a UTF-8 menu as UTF-8 (its process-wide switch); the
// tools measure menus of either kind in one process.
TRect CaptionBox(const TMenuEntry& entry, TTextEncoding encoding, int fontHeight) {
  if (entry.ButtonText.empty()) return {};
  // Declared first, so the UTF-8 switch is already set for every measuring step below and is
  // dropped on return.
  const TextIsUtf8Scope textEncoding(encoding == teUtf8);
  const TRect area = CaptionArea(entry);
  TCanvas canvas;
  canvas.Font().Assign(entry.Font);
  canvas.Font().SetHeight(fontHeight);
  TSkinCanvasTextDevice device(canvas);
  TSkinFxCaption effect;
  effect.SetStyle(tdSunkenShadow);
  const TRect block = SkinDrawTextCalcExt(device, entry.ButtonText, &effect,
                                          TRect{0, 0, area.Width(), 0}, false, true, 0, 0);
  // Integer halving puts an odd leftover pixel on the right: an area 98 wide and a block 51 wide
  // give an offset of 23.
  const int left = area.Left + (area.Width() - block.Width()) / 2;
  const int top = area.Top + (area.Height() - block.Height()) / 2;
  return Bounds(left, top, block.Width(), block.Height());
}

TRect WindowCaptionBox(const TMenuEntry& entry, const TWindowLayout& layout) {
  return layout.Scale.Apply(CaptionBox(entry, layout.Encoding, layout.FontHeight(entry.Font)));
}

TRect WindowCaptionArea(const TMenuEntry& entry, const TWindowLayout& layout) {
  return layout.Scale.Apply(CaptionArea(entry));
}
