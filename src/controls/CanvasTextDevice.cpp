/*
 * Draws captions and their effects onto a canvas, optionally through a layout scale that maps
 * layout coordinates to canvas coordinates. Measuring with DT_CALCRECT stays unscaled, so sizes
 * come back in layout units, while drawing and clip rectangles go through the scale. An outline is
 * built by drawing the text in white onto a zeroed surface the size of the stroked area. Every
 * pixel that has a pixel of the other kind within the pen's reach is then filled.
 */
#include "controls/CanvasTextDevice.h"

#include <algorithm>
#include <vector>

#include "graphics/Surface.h"

namespace {

// Which pixels of a width by height area the letters drawn into local cover (more than half).
std::vector<bool> LetterMask(TCanvas& canvas, const std::string& text, int width, int height,
                             TRect local, unsigned flags, const TScale& scale) {
  Surface pixels(width, height, 0);
  TCanvas mask(pixels);
  mask.Font().Assign(canvas.Font());
  mask.Font().SetHeight(scale.Apply(canvas.Font().Height()));
  mask.Font().SetColor(clWhite);
  mask.Brush().Style = bsClear;
  mask.SetTextCharacterExtra(canvas.TextCharacterExtra());
  mask.DrawTextEx(text, local, flags);
  std::vector<bool> inside(pixels.Pixels().size());
  // Antialiased edge pixels count as letter only where their green channel is at least 128.
  for (std::size_t i = 0; i < inside.size(); ++i) inside[i] = PixelGreen(pixels.Pixels()[i]) >= 128;
  return inside;
}

bool NearTheOtherSide(const std::vector<bool>& inside, int width, int height, int x, int y,
                      int reach) {
  const bool self = inside[static_cast<std::size_t>(y) * width + x];
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      const int nx = x + dx;
      const int ny = y + dy;
      // Positions beyond the mask count as outside the letters.
      const bool other = nx >= 0 && ny >= 0 && nx < width && ny < height &&
                         inside[static_cast<std::size_t>(ny) * width + nx];
      if (other != self) return true;
    }
  }
  return false;
}

}  // namespace

void TSkinCanvasTextDevice::DrawTextEx(const std::string& text, TRect& rect, unsigned flags) {
  if (Scale_ && !(flags & DT_CALCRECT)) {
    Canvas_.DrawTextScaled(text, rect, flags, *Scale_);
  } else {
    Canvas_.DrawTextEx(text, rect, flags);
  }
}

void TSkinCanvasTextDevice::SetClipRect(const TRect* clip) {
  if (clip) {
    Canvas_.SetClipRect(Scale_ ? Scale_->Map(*clip) : *clip);
  } else {
    Canvas_.ResetClipRect();
  }
}

// The letters' edge, widened to the pen on both sides, without their inside. A scaled caption
// is stroked at the scaled size, with the lines the scaled font breaks.
void TSkinCanvasTextDevice::StrokeTextOutline(const std::string& text, const TRect& layoutRect,
                                              unsigned flags, int layoutPenWidth, TColor color) {
  const TScale scale = Scale_ ? Scale_->Scale : TScale{};
  const TRect rect = Scale_ ? Scale_->Map(layoutRect) : layoutRect;
  const int penWidth = scale.Apply(layoutPenWidth);
  if (rect.IsEmpty()) return;
  // A scaled pen of 5 gives reach 2, and the area grows by 2 on every side so the outer half of
  // the stroke fits; a pen of 0 or 1 still reaches 1.
  const int reach = std::max(1, penWidth / 2);
  const TRect area = rect.Inflate(reach, reach);
  const std::vector<bool> mask =
      LetterMask(Canvas_, text, area.Width(), area.Height(),
                 {reach, reach, rect.Width() + reach, rect.Height() + reach}, flags, scale);
  // The brush is saved and restored so the caller's fill settings survive the stroke.
  const TBrush saved = Canvas_.Brush();
  Canvas_.Brush() = {color, bsSolid};
  for (int y = 0; y < area.Height(); ++y) {
    for (int x = 0; x < area.Width(); ++x) {
      if (NearTheOtherSide(mask, area.Width(), area.Height(), x, y, reach)) {
        Canvas_.FillRect(Bounds(area.Left + x, area.Top + y, 1, 1));
      }
    }
  }
  Canvas_.Brush() = saved;
}
