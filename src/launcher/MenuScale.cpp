/*
 * Turns the menu's Scale text into a factor and settles the factor a window is shown at. MenuScale
 * prefers a requested factor over the menu's and passes either to ScaleFor with the screen
 * density. FittingScale lowers the result to a half step whose scaled picture fits the size caps.
 * WindowLayout chains both with the density captions are laid out at.
 */
#include "launcher/MenuScale.h"

#include <algorithm>

#include "base/MulDiv.h"
#include "profile/IntegerText.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Digits, one full stop or comma, digits: at most six places after it.
std::optional<TScale> ParseDecimal(std::string_view text) {
  const std::size_t point = text.find_first_of(".,");
  // Refuses text with no separator, with one at the start (.5) or at the end (2.).
  if (point == std::string_view::npos || point == 0 || point + 1 >= text.size()) return {};
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = text.substr(point + 1);
  // At most nine digits in all, so num stays below 10^9 and within int32.
  if (whole.size() > 3 || fraction.size() > 6) return {};
  std::int32_t num = 0;
  std::int32_t den = 1;
  for (char c : whole) {
    if (!IsDigit(c)) return {};
    num = num * 10 + (c - '0');
  }
  for (char c : fraction) {
    if (!IsDigit(c)) return {};
    num = num * 10 + (c - '0');
    den *= 10;
  }
  // 1.25 gives 125/100, left unreduced.
  return TScale{num, den};
}

bool InRange(const TScale& scale) {
  // 3/4 fails because the factor is below 1; the upper bound is compared in 64 bits.
  return scale.Num >= scale.Den && std::int64_t{scale.Num} <= std::int64_t{MaxScale} * scale.Den;
}

}  // namespace

std::optional<TScale> ParseScale(std::string_view text) {
  std::optional<TScale> scale;
  if (const std::optional<std::int32_t> whole = ParseInteger(text)) {
    scale = TScale{*whole, 1};
  } else {
    scale = ParseDecimal(text);
  }
  if (!scale || !InRange(*scale)) return {};
  return scale;
}

TScale MenuScale(const TMenu& menu, int pixelsPerInch, std::optional<TScale> requested) {
  return ScaleFor(pixelsPerInch, requested ? requested : menu.Scale());
}

bool ScaledPictureFits(TPoint size, const TScale& scale, TPoint room) {
  const std::int64_t width = scale.Apply(size.X);
  const std::int64_t height = scale.Apply(size.Y);
  return width <= std::min(room.X, MaxScaledPictureSide) &&
         height <= std::min(room.Y, MaxScaledPictureSide) &&
         width * height <= MaxScaledPicturePixels;
}

TScale FittingScale(TPoint size, const TScale& scale, TPoint room) {
  if (scale.IsOne() || ScaledPictureFits(size, scale, room)) return scale;
  // Halves below the factor: the largest is 2 * Num / Den halves, less one when exact.
  std::int64_t halves = std::int64_t{scale.Num} * 2 / scale.Den;
  // For 3/1, 6 halves is exact, so the search starts at 5/2. For 5/4, 2 halves means the loop
  // never runs and the default TScale comes back.
  if (halves * scale.Den == std::int64_t{scale.Num} * 2) --halves;
  for (; halves > 2; --halves) {
    const TScale step{static_cast<std::int32_t>(halves), 2};
    if (ScaledPictureFits(size, step, room)) return step;
  }
  return {};
}

int TWindowLayout::FontHeight(const TFont& font) const {
  return Scale.IsOne() ? font.Height() : LayoutFontHeight(font, LayoutPixelsPerInch);
}

TWindowLayout WindowLayout(const TMenu& menu, int pixelsPerInch, TPoint pictureSize,
                           std::optional<TScale> requested) {
  const TScale scale = FittingScale(pictureSize, MenuScale(menu, pixelsPerInch, requested));
  return {scale, LayoutPixelsPerInch(pixelsPerInch, scale), menu.Encoding()};
}

int LayoutFontHeight(const TFont& font, int layoutPixelsPerInch) {
  if (layoutPixelsPerInch == font.PixelsPerInch()) return font.Height();
  // A negative height is taken from Size: 12 at 144 pixels per inch gives -24.
  if (font.Height() < 0) return -MulDiv(font.Size(), layoutPixelsPerInch, 72);
  // 20 pixels at 96 becomes 30 at 144.
  return MulDiv(font.Height(), layoutPixelsPerInch, font.PixelsPerInch());
}
