/*
 * Draws the preview's outlines into a window's pixels. DrawOutlines hatches the band a window
 * frame hides, then frames each entry's button and caption box from the menu itself.
 * DrawEditOutlines frames each entry at the editor's place instead, draws no band, and doubles the
 * selected frame. Both draw through DrawFrame, which clips pixel by pixel, so a rectangle that
 * lies partly or wholly outside the picture is drawn only where it shows.
 */
#include "preview/Outlines.h"

#include <algorithm>

#include "base/Geometry.h"
#include "check/ButtonGeometry.h"
#include "launcher/Menu.h"
#include "launcher/MenuScale.h"

namespace {

// A one-pixel frame just inside rect, clipped to the picture.
void DrawFrame(PixelView pixels, const TRect& rect, std::uint32_t colour) {
  if (rect.IsEmpty()) return;
  const auto put = [&](int x, int y) {
    // Each pixel is checked because a frame's edge may lie outside the picture; for example, a top
    // edge at y = -3 is skipped while its sides still show.
    if (x >= 0 && y >= 0 && x < pixels.Width && y < pixels.Height) pixels.Row(y)[x] = colour;
  };
  // Right and Bottom are exclusive, so the last column and row of the frame are Right - 1 and
  // Bottom - 1.
  for (int x = std::max(rect.Left, 0); x < std::min(rect.Right, pixels.Width); ++x) {
    put(x, rect.Top);
    put(x, rect.Bottom - 1);
  }
  for (int y = std::max(rect.Top, 0); y < std::min(rect.Bottom, pixels.Height); ++y) {
    put(rect.Left, y);
    put(rect.Right - 1, y);
  }
}

// The band's inner edge as a line, and a sparse diagonal hatch that leaves the picture seen.
void DrawFrameBand(PixelView pixels, const TScale& scale) {
  // The hidden band's size is in menu pixels and is scaled to window pixels; for example, a
  // 400-pixel-wide picture with an 8-pixel scaled band has its band start at x = 392.
  const TRect hidden = scale.Apply(TRect{0, 0, FrameHiddenRight, FrameHiddenBottom});
  const int left = pixels.Width - hidden.Width();
  const int top = pixels.Height - hidden.Height();
  for (int y = 0; y < pixels.Height; ++y) {
    for (int x = 0; x < pixels.Width; ++x) {
      const bool inBand = x >= left || y >= top;
      const bool edge = x == left || y == top;
      // Every sixth diagonal of the band is hatched, so most of the picture under it stays
      // visible.
      if (inBand && (edge || (x + y) % 6 == 0)) pixels.Row(y)[x] = FrameBandOutline;
    }
  }
}

}  // namespace

void DrawOutlines(PixelView pixels, const TMenu& menu, const TScale& scale,
                  int layoutPixelsPerInch) {
  const TWindowLayout layout{scale, layoutPixelsPerInch, menu.Encoding()};
  DrawFrameBand(pixels, scale);
  for (const auto& entry : menu.Items()) {
    DrawFrame(pixels, scale.Apply(ButtonRect(*entry)), ButtonOutline);
    DrawFrame(pixels, WindowCaptionBox(*entry, layout), CaptionOutline);
  }
}

// A moved or resized button's caption stays centred in it: its box moves with the centre.
void DrawEditOutlines(PixelView pixels, const TMenu& menu, const TEditView& view,
                      const TScale& scale, int layoutPixelsPerInch) {
  const TWindowLayout layout{scale, layoutPixelsPerInch, menu.Encoding()};
  const auto& items = menu.Items();
  // Stops at the shorter of the entries and the places, so a view with fewer places leaves the
  // later entries unframed.
  for (std::size_t i = 0; i < items.size() && i < view.Places.size(); ++i) {
    const TRect loaded = scale.Apply(ButtonRect(*items[i]));
    const TRect& place = view.Places[i];
    const TRect button = scale.Apply(place);
    // A Selected of -1 matches no index, so no button is drawn as selected.
    const bool selected = static_cast<int>(i) == view.Selected;
    DrawFrame(pixels, button, selected ? SelectedOutline : ButtonOutline);
    // A second frame one pixel further out makes the selected button's outline two pixels thick.
    if (selected) DrawFrame(pixels, button.Inflate(1, 1), SelectedOutline);
    // Half the change in the sum of the edges is the centre's shift: loaded edges 10 and 50 with
    // the button now at 30 and 70 give (100 - 60) / 2 = 20.
    const int dx = (button.Left + button.Right - loaded.Left - loaded.Right) / 2;
    const int dy = (button.Top + button.Bottom - loaded.Top - loaded.Bottom) / 2;
    DrawFrame(pixels, WindowCaptionBox(*items[i], layout).Offset(dx, dy), CaptionOutline);
  }
}
