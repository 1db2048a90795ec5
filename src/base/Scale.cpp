/*
 * Scaling and its inverse each multiply by one side of the ratio and divide by the other through
 * RoundedQuotient, which rounds halves away from zero and clamps the result to int.
 */
#include "base/Scale.h"

#include <limits>

namespace {

int RoundedQuotient(std::int64_t a, std::int64_t b) {
  const std::int64_t half = b / 2;
  std::int64_t q = a >= 0 ? (a + half) / b : -((-a + half) / b);
  q = std::clamp<std::int64_t>(q, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  return static_cast<int>(q);
}

}  // namespace

// Halves round away from zero with an odd divisor too: 2a/2b keeps the half exact.
int TScale::Apply(int v) const {
  // With 3/2, Apply(1) computes (6+2)/4 = 2, so 1.5 rounds up.
  return RoundedQuotient(std::int64_t{v} * Num * 2, std::int64_t{Den} * 2);
}

int TScale::Invert(int device) const {
  return RoundedQuotient(std::int64_t{device} * Den * 2, std::int64_t{Num} * 2);
}

TScale ScaleFor(int pixelsPerInch, std::optional<TScale> requested) {
  if (requested) return *requested;
  // 120 pixels per inch gives 1/1, while 144 gives 144/96, which is 1.5.
  if (pixelsPerInch < ScaledFromPixelsPerInch) return {};
  return {pixelsPerInch, DesignPixelsPerInch};
}

int LayoutPixelsPerInch(int pixelsPerInch, const TScale& scale) {
  return scale.IsOne() ? pixelsPerInch : DesignPixelsPerInch;
}
