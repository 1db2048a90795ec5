/*
 * Multiplies in 64 bits, divides the magnitudes with rounding and then gives the sign back, so
 * rounding behaves the same on both sides of zero.
 */
#include "base/MulDiv.h"

#include <cstdlib>
#include <limits>

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
  if (c == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  const bool negative = (product < 0) != (c < 0);
  // |product| <= 2^62 and |c| <= 2^31, so the sums below cannot overflow.
  const std::uint64_t magnitude = static_cast<std::uint64_t>(product < 0 ? -product : product);
  const std::uint64_t divisor = static_cast<std::uint64_t>(c < 0 ? -static_cast<std::int64_t>(c) : c);
  // Adding half the divisor rounds halves up in magnitude: 7*1/2 gives (7+1)/2 = 4, and -7*1/2
  // gives -4.
  const std::uint64_t quotient = (magnitude + divisor / 2) / divisor;
  const std::int64_t result =
      negative ? -static_cast<std::int64_t>(quotient) : static_cast<std::int64_t>(quotient);
  if (result > std::numeric_limits<std::int32_t>::max() ||
      result < std::numeric_limits<std::int32_t>::min()) {
    return -1;
  }
  return static_cast<std::int32_t>(result);
}
