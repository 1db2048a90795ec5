#include "check/ButtonGeometry.h"

#include <algorithm>
#include <cstdint>

#include "controls/CanvasTextDevice.h"
#include "controls/FxCaption.h"
#include "controls/SpeedButton.h"
#include "controls/TextEffects.h"
#include "graphics/Canvas.h"

namespace {

// Menu coordinates are clamped to this magnitude, so sums of them cannot overflow.
constexpr std::int32_t CoordinateLimit = 1 << 28;

}  // namespace

TRect ButtonRect(const TMenuEntry& entry) {
  const auto coordinate = [](std::int32_t v) {
    return std::clamp(v, -CoordinateLimit, CoordinateLimit);
  };
  const auto extent = [](std::int32_t v) { return std::clamp(v, 0, CoordinateLimit); };
  return Bounds(coordinate(entry.X), coordinate(entry.Y), extent(entry.Width),
                extent(entry.Height));
}

TRect CaptionArea(const TMenuEntry& entry) {
  const int bevel = SkinGetButtonBevel(ubsExplorer);
  return ButtonRect(entry).Inflate(-bevel, -bevel);
}

TRect CaptionBox(const TMenuEntry& entry) {
  return CaptionBox(entry, entry.Font.Height());
}

TRect CaptionBox(const TMenuEntry& entry, int fontHeight) {
  if (entry.ButtonText.empty()) return {};
  const TRect area = CaptionArea(entry);
  TCanvas canvas;
  canvas.Font().Assign(entry.Font);
  canvas.Font().SetHeight(fontHeight);
  TSkinCanvasTextDevice device(canvas);
  TSkinFxCaption effect;
  effect.SetStyle(tdSunkenShadow);
  const TRect block = SkinDrawTextCalcExt(device, entry.ButtonText, &effect,
                                          TRect{0, 0, area.Width(), 0}, false, true, 0, 0);
  const int left = area.Left + (area.Width() - block.Width()) / 2;
  const int top = area.Top + (area.Height() - block.Height()) / 2;
  return Bounds(left, top, block.Width(), block.Height());
}
