#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/Geometry.h"
#include "base/Scale.h"
#include "graphics/Color.h"
#include "graphics/Font.h"
#include "graphics/Surface.h"
#include "graphics/TextLayout.h"
#include "platform/PixelView.h"

// Edges and flags of DrawEdge, with the desktop's values.
inline constexpr unsigned BDR_RAISEDOUTER = 0x1;
inline constexpr unsigned BDR_SUNKENOUTER = 0x2;
inline constexpr unsigned BDR_RAISEDINNER = 0x4;
inline constexpr unsigned BDR_SUNKENINNER = 0x8;
inline constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr unsigned EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr unsigned EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr unsigned EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
inline constexpr unsigned BF_LEFT = 0x1;
inline constexpr unsigned BF_TOP = 0x2;
inline constexpr unsigned BF_RIGHT = 0x4;
inline constexpr unsigned BF_BOTTOM = 0x8;
inline constexpr unsigned BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr unsigned BF_MIDDLE = 0x800;
inline constexpr unsigned BF_ADJUST = 0x2000;

enum TBrushStyle { bsSolid, bsClear };

// How a layout made at one density lands on a canvas of another: a layout coordinate v is
// drawn at Scale(Origin + v) - Scale(Origin), Origin being where the layout's (0, 0) stands
// in the whole layout, so that what one layout edge is at every place maps to one edge.
struct TLayoutScale {
  TScale Scale;
  TPoint Origin;

  int X(int v) const { return Scale.Apply(Origin.X + v) - Scale.Apply(Origin.X); }
  int Y(int v) const { return Scale.Apply(Origin.Y + v) - Scale.Apply(Origin.Y); }
  TRect Map(const TRect& r) const { return {X(r.Left), Y(r.Top), X(r.Right), Y(r.Bottom)}; }
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

// Draws on 32-bit pixels that someone else owns: a surface, or a window's paint buffer.
// Coordinates are logical: device = logical + Origin. What is drawn stays inside the clip
// box: the system clip (set by whoever hands the canvas out, in device coordinates) and the
// canvas's own clip rectangle.
class TCanvas {
 public:
  TCanvas() = default;  // no pixels: measures only
  explicit TCanvas(Surface& surface) { SetTarget(surface.View()); }
  explicit TCanvas(PixelView target) { SetTarget(target); }
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // A new target: origin (0, 0), system clip the whole target, no clip rectangle.
  void SetTarget(PixelView target);
  PixelView Target() const { return Target_; }

  TBrush& Brush() { return Brush_; }
  const TBrush& Brush() const { return Brush_; }
  TFont& Font() { return Font_; }
  const TFont& Font() const { return Font_; }

  void SetOrigin(TPoint origin) { Origin_ = origin; }
  TPoint Origin() const { return Origin_; }
  void SetSystemClip(const TRect& device) { SystemClip_ = device; }
  // The canvas's own clip rectangle (selecting a clip region), logical; Reset removes it.
  void SetClipRect(const TRect& logical) { ClipRect_ = logical.Offset(Origin_.X, Origin_.Y); }
  void ResetClipRect() { ClipRect_.reset(); }
  // The part of the logical plane that drawing can reach.
  TRect ClipRect() const;

  std::uint32_t Pixel(int x, int y) const;

  // Fills with the brush colour; a clear brush (or clNone) fills nothing.
  void FillRect(const TRect& rect);
  // Copies source pixels at sourceTopLeft to rect, pixel for pixel; source pixels outside
  // the source leave the destination as it is.
  void CopyRect(const TRect& rect, const Surface& source, TPoint sourceTopLeft);
  void CopyRect(const TRect& rect, const TCanvas& source, const TRect& sourceRect);

  // One-pixel edges in the button colours; with BF_ADJUST rect shrinks past them.
  void DrawEdge(TRect& rect, unsigned edge, unsigned flags);

  // Measures (DT_CALCRECT: right and bottom become the text's extent) or draws text in the
  // font's colour; a solid brush fills the lines' background first. Returns the text height.
  int DrawTextEx(std::string_view text, TRect& rect, unsigned flags);
  // Lays text out with the font in layoutRect exactly as DrawTextEx would, and draws it
  // through scale: the letters come from the font made Scale times as high, each at the
  // place its layout position maps to, so the lines and breaks are the layout's and the
  // letters are sharp. Returns the text's layout height.
  int DrawTextScaled(std::string_view text, const TRect& layoutRect, unsigned flags,
                     const TLayoutScale& scale);
  int TextWidth(std::string_view text);
  // Whether the text's first paragraph reads right to left (and the font can lay it out so).
  bool ReadsRightToLeft(std::string_view text);
  int TextHeight(std::string_view text);

  void SetTextCharacterExtra(int extra) { CharacterExtra_ = extra; }
  int TextCharacterExtra() const { return CharacterExtra_; }

 private:
  TRect DeviceClip() const;
  void FillDevice(const TRect& device, std::uint32_t pixel);
  void DrawEdgeSide(const TRect& r, unsigned flags, TColor topLeft, TColor bottomRight);
  void DrawLine(const TextLine& line, int x, int top, const TRect& clip);
  TextLayout Layout(std::string_view text, const TRect& rect, unsigned flags);
  // Where each line of a layout in rect starts: its left edge, and the top of the first.
  int FirstLineTop(const TRect& rect, unsigned flags, int lineHeight) const;
  int LineLeft(const TextLine& line, const TRect& rect, unsigned flags) const;
  void DrawLineScaled(const TextLine& line, TPoint layoutAt, const TRect& clip,
                      const TLayoutScale& scale);

  PixelView Target_;
  TPoint Origin_;
  TRect SystemClip_;
  std::optional<TRect> ClipRect_;  // device
  TBrush Brush_;
  TFont Font_;
  // The font's letters at the size a scaled layout is drawn at.
  TFont ScaledFont_;
  int CharacterExtra_ = 0;
};
