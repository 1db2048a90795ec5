#pragma once

#include <cstdint>

// a * b / c with a 64-bit product, rounded to the nearest integer, halves away from zero.
// A zero divisor or a result outside 32 bits gives -1, as the desktop's own routine does.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);
