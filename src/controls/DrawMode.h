#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/Geometry.h"
#include "graphics/Surface.h"
#include "platform/PixelView.h"

// The drawing-mode word of the list's drawing operations.
using TSkinDrawMode = std::uint16_t;
inline constexpr TSkinDrawMode dmClip = 0x0001;
inline constexpr TSkinDrawMode dmCenter = 0x0008;
inline constexpr TSkinDrawMode dmStretch = 0x0010;
inline constexpr TSkinDrawMode dmTile = 0x0020;
inline constexpr TSkinDrawMode dmTransparent = 0x0040;
inline constexpr TSkinDrawMode dmBrushCopy = 0x0080;
inline constexpr TSkinDrawMode dmMasked = 0x0100;
inline constexpr TSkinDrawMode dmFitHeight = 0x0200;
inline constexpr TSkinDrawMode dmFitWidth = 0x0400;
inline constexpr TSkinDrawMode dmRealizePalette = 0x1000;

// Where the copies of a bitmap of size (bitmapWidth, bitmapHeight) go in dest by mode: many
// for dmTile (reaching beyond dest), one otherwise, none for an empty bitmap or dest.
std::vector<TRect> SkinDrawModeRects(TSkinDrawMode mode, const TRect& dest, int bitmapWidth,
                                     int bitmapHeight);

// A drawing surface and the part of it that may be touched.
struct TSkinDrawTarget {
  PixelView View;
  TRect Clip;  // in View's coordinates; only its part inside View counts
};

// Copies source into each placed rectangle of target, stretched (dropping rows and columns,
// never blending) where the rectangle's size differs; with dmTransparent, pixels equal to
// transparent are left out. Returns the area drawn: dest for tiling, the placed rectangle
// otherwise.
TRect SkinDrawBitmap(const TSkinDrawTarget& target, const TRect& dest, const Surface& source,
                     TSkinDrawMode mode, std::optional<std::uint32_t> transparent = {});
