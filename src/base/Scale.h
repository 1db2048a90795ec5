#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "base/Geometry.h"

// A ratio Num / Den (both positive) between the pixels a layout is made in and the pixels it
// is shown in. Edges, not sizes, are scaled, so that rectangles which touch at one density
// touch at every other.
struct TScale {
  std::int32_t Num = 1;
  std::int32_t Den = 1;

  bool IsOne() const { return Num == Den; }
  // v * Num / Den rounded to the nearest integer, halves away from zero, kept inside 32 bits.
  int Apply(int v) const;
  // The layout value that Apply maps to device: exact for every value Apply gave, when the
  // ratio is at least 1.
  int Invert(int device) const;
  TRect Apply(const TRect& r) const {
    return {Apply(r.Left), Apply(r.Top), Apply(r.Right), Apply(r.Bottom)};
  }
  TRect Invert(const TRect& r) const {
    return {Invert(r.Left), Invert(r.Top), Invert(r.Right), Invert(r.Bottom)};
  }
  friend bool operator==(const TScale& a, const TScale& b) {
    return std::int64_t{a.Num} * b.Den == std::int64_t{b.Num} * a.Den;
  }
};

// The screen density that layouts are made for, and from which the scale factor is counted.
inline constexpr int DesignPixelsPerInch = 96;
// From this density on the whole window is scaled; below it only text grows.
inline constexpr int ScaledFromPixelsPerInch = 144;
// The largest factor a menu may ask for.
inline constexpr int MaxScale = 8;

// The factor a screen of pixelsPerInch gets: pixelsPerInch / 96 from 144 on, else 1. A
// factor the menu gives (already checked) takes its place.
TScale ScaleFor(int pixelsPerInch, std::optional<TScale> requested = std::nullopt);
// The density a layout is made at under scale: 96 when the window is scaled, else the
// screen's own.
int LayoutPixelsPerInch(int pixelsPerInch, const TScale& scale);
