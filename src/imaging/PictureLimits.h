#pragma once

#include <cstdint>

#include "base/BuildLimits.h"

// Decoder limits shared by every face format: no file may make a reader reserve more than
// this. 256 MiB of pixels still holds 8192 x 8192 at 32 bits, far beyond any screen a menu is
// made for.
inline constexpr std::int64_t MaxPictureDimension = 65535;
inline constexpr std::uint64_t MaxPicturePixelBytes =
    LimitForBuild(std::uint64_t{256} << 20, std::uint64_t{1} << 20);
