/*
 * Positions and copies a bitmap into a destination according to a drawing-mode word.
 * SkinDrawModeRects turns the mode into placed rectangles: a tile grid, one stretched or fitted
 * rectangle, a centred one, or the bitmap at the top-left. SkinDrawBitmap then copies into each
 * rectangle row by row. It copies pixel for pixel where the size matches and by nearest-source
 * sampling where it does not. Both kinds of copy are cut to the clip intersected with the view,
 * and with dmTransparent they leave out pixels of the given colour.
 */
#include "controls/DrawMode.h"

#include <algorithm>
#include <cstdint>

namespace {

// a * b / c to the nearest integer, halves to the even neighbour; all positive.
int MulDivHalfEven(std::int64_t a, std::int64_t b, std::int64_t c) {
  std::int64_t product = a * b;
  std::int64_t quotient = product / c;
  std::int64_t twiceRemainder = 2 * (product % c);
  // Halves round to even: 5 * 1 / 2 gives quotient 2 with twice the remainder equal to c, and 2
  // stays; 9 * 3 / 2 gives 13 with the same tie, and odd 13 becomes 14.
  if (twiceRemainder > c || (twiceRemainder == c && quotient % 2 != 0)) ++quotient;
  return static_cast<int>(quotient);
}

// Both fit bits: the smaller of the two ratios, each side truncated; exact, so that a side
// that fits whole is never a pixel short.
TPoint FitBoth(const TRect& dest, int bw, int bh) {
  const std::int64_t dw = dest.Width();
  const std::int64_t dh = dest.Height();
  // Cross-multiplying compares dw / bw with dh / bh without division: a 100 by 50 dest and a 40 by
  // 30 bitmap give 3000 against 2000, so the height fits and the width is 40 * 50 / 30 = 66.
  if (dw * bh <= dh * bw) return {static_cast<int>(dw), static_cast<int>(bh * dw / bw)};
  return {static_cast<int>(bw * dh / bh), static_cast<int>(dh)};
}

TRect StretchRect(TSkinDrawMode mode, const TRect& dest, int bw, int bh) {
  const TSkinDrawMode fit = mode & (dmFitHeight | dmFitWidth);
  if (fit == (dmFitHeight | dmFitWidth)) {
    TPoint size = FitBoth(dest, bw, bh);
    return Bounds(dest.Left, dest.Top, size.X, size.Y);
  }
  if (fit == dmFitHeight) {
    return Bounds(dest.Left, dest.Top, MulDivHalfEven(dest.Height(), bw, bh), dest.Height());
  }
  if (fit == dmFitWidth) {
    return Bounds(dest.Left, dest.Top, dest.Width(), MulDivHalfEven(dest.Width(), bh, bw));
  }
  return dest;
}

std::vector<TRect> TileRects(const TRect& dest, int bw, int bh) {
  // A 100-wide dest with 40-wide tiles gives columns 3, and the loop's inclusive bound places four
  // tiles across, reaching to 160.
  const int columns = dest.Width() / bw + 1;
  const int rows = dest.Height() / bh + 1;
  std::vector<TRect> rects;
  rects.reserve(static_cast<std::size_t>(columns + 1) * (rows + 1));
  for (int y = 0; y <= rows; ++y) {
    for (int x = 0; x <= columns; ++x) {
      rects.push_back(Bounds(dest.Left + x * bw, dest.Top + y * bh, bw, bh));
    }
  }
  return rects;
}

TRect VisibleClip(const TSkinDrawTarget& target) {
  // Cutting the clip to the view keeps every row pointer and column the copies touch inside the
  // surface.
  return IntersectRect(target.Clip, {0, 0, target.View.Width, target.View.Height});
}

// Pixels of the transparent colour are left out when Use is set.
struct TTransparency {
  bool Use = false;
  std::uint32_t Pixel = 0;
  bool Skips(std::uint32_t pixel) const { return Use && pixel == Pixel; }
};

void CopyRow(std::uint32_t* dst, const std::uint32_t* src, int count, TTransparency transparent) {
  if (!transparent.Use) {
    std::copy(src, src + count, dst);
    return;
  }
  for (int i = 0; i < count; ++i) {
    if (!transparent.Skips(src[i])) dst[i] = src[i];
  }
}

// A same-size copy of source to place, cut by clip.
void CopyAt(const TSkinDrawTarget& target, const TRect& clip, const TRect& place,
            const Surface& source, TTransparency transparent) {
  const TRect visible = IntersectRect(clip, place);
  if (visible.IsEmpty()) return;
  const int sx = visible.Left - place.Left;
  for (int y = visible.Top; y < visible.Bottom; ++y) {
    const std::uint32_t* src = source.Row(y - place.Top) + sx;
    CopyRow(target.View.Row(y) + visible.Left, src, visible.Width(), transparent);
  }
}

void StretchAt(const TSkinDrawTarget& target, const TRect& clip, const TRect& place,
               const Surface& source, TTransparency transparent) {
  const TRect visible = IntersectRect(clip, place);
  if (visible.IsEmpty()) return;
  const std::int64_t bw = source.Width();
  const std::int64_t bh = source.Height();
  for (int y = visible.Top; y < visible.Bottom; ++y) {
    const std::uint32_t* src = source.Row(static_cast<int>((y - place.Top) * bh / place.Height()));
    std::uint32_t* dst = target.View.Row(y);
    for (int x = visible.Left; x < visible.Right; ++x) {
      // Nearest-source sampling: a place 200 wide over a bitmap 100 wide reads column 101 * 100 /
      // 200 = 50 for offset 101; the 64-bit widths keep the products from overflowing.
      const std::uint32_t pixel = src[(x - place.Left) * bw / place.Width()];
      if (!transparent.Skips(pixel)) dst[x] = pixel;
    }
  }
}

}  // namespace

std::vector<TRect> SkinDrawModeRects(TSkinDrawMode mode, const TRect& dest, int bitmapWidth,
                                     int bitmapHeight) {
  if (dest.IsEmpty() || bitmapWidth <= 0 || bitmapHeight <= 0) return {};
  if (mode & dmTile) return TileRects(dest, bitmapWidth, bitmapHeight);
  if (mode & dmStretch) return {StretchRect(mode, dest, bitmapWidth, bitmapHeight)};
  // Centring a 40-wide bitmap in 100 puts it 30 in; a bitmap wider than dest gets a negative
  // offset, truncated toward zero.
  if (mode & dmCenter) {
    return {Bounds(dest.Left + (dest.Width() - bitmapWidth) / 2,
                   dest.Top + (dest.Height() - bitmapHeight) / 2, bitmapWidth, bitmapHeight)};
  }
  return {Bounds(dest.Left, dest.Top, bitmapWidth, bitmapHeight)};
}

TRect SkinDrawBitmap(const TSkinDrawTarget& target, const TRect& dest, const Surface& source,
                     TSkinDrawMode mode, std::optional<std::uint32_t> transparent) {
  const std::vector<TRect> places = SkinDrawModeRects(mode, dest, source.Width(), source.Height());
  if (places.empty()) return {};
  // Pixels are left out only when the mode has the dmTransparent bit and a colour is given;
  // without a colour every pixel is copied.
  const TTransparency skip{(mode & dmTransparent) != 0 && transparent.has_value(),
                           transparent.value_or(0)};
  const TRect clip = VisibleClip(target);
  for (const TRect& place : places) {
    const bool sameSize = place.Width() == source.Width() && place.Height() == source.Height();
    if (sameSize) {
      CopyAt(target, clip, place, source, skip);
    } else {
      StretchAt(target, clip, place, source, skip);
    }
  }
  return (mode & dmTile) ? dest : places.front();
}
