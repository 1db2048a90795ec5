/*
 * Draws on borrowed 32-bit pixels. Every operation adds Origin_ to turn logical coordinates into
 * device ones, intersects the result with DeviceClip and writes target rows directly. Text goes
 * through Layout, which decodes it with the platform font and runs LayoutText. DrawTextEx and
 * DrawTextScaled then place each line with FirstLineTop and LineLeft and pass it to DrawLine or
 * DrawLineScaled. The scaled path measures with Font_ and draws letters with ScaledFont_, which it
 * rebuilds from Font_ on each drawing call.
 */
#include "graphics/Canvas.h"

#include <algorithm>

#include "graphics/SysColors.h"
#include "platform/Platform.h"

namespace {

// Passed to TFont::Handle so a font can get its platform font from the current host.
std::unique_ptr<PlatformFont> FontOfPlatform(const FontDescription& description) {
  return Platform::Current().Host().CreateFont(description);
}

TRect WholeOf(PixelView view) {
  return {0, 0, view.Width, view.Height};
}

// The cast only lets a const surface be described as a PixelView. CopyRect only reads through it.
// The stride is the surface width.
PixelView ViewOf(const Surface& surface) {
  return {const_cast<std::uint32_t*>(surface.Pixels().data()), surface.Width(), surface.Height(),
          surface.Width()};
}

// Copies source pixels starting at sourceTopLeft (source device coordinates) to the device
// rectangle dest of target, inside clip.
void CopyPixels(PixelView target, const TRect& dest, const TRect& clip, PixelView source,
                TPoint sourceTopLeft) {
  // Clips the source block to the source, then shifts it to the destination. Example: dest
  // {10,10,30,20}, sourceTopLeft (5,-3), a 100x100 source. Bounds is {5,-3,25,7}, available is
  // {5,0,25,7}, dx=5, dy=13, so the area is {10,13,30,20}. Destination rows 10 to 12 keep their
  // pixels, and row 13 reads source row 0.
  const TRect available = IntersectRect(
      Bounds(sourceTopLeft.X, sourceTopLeft.Y, dest.Width(), dest.Height()), WholeOf(source));
  const int dx = dest.Left - sourceTopLeft.X;
  const int dy = dest.Top - sourceTopLeft.Y;
  const TRect area = IntersectRect(available.Offset(dx, dy), clip);
  if (area.IsEmpty()) return;
  for (int y = area.Top; y < area.Bottom; ++y) {
    const std::uint32_t* from = source.Row(y - dy) + (area.Left - dx);
    std::copy_n(from, area.Width(), target.Row(y) + area.Left);
  }
}

}  // namespace

// A clip rectangle is kept in device coordinates of the old target and origin, so it is dropped
// along with them.
void TCanvas::SetTarget(PixelView target) {
  Target_ = target;
  Origin_ = {};
  SystemClip_ = WholeOf(target);
  ClipRect_.reset();
}

// A system clip set by SetSystemClip may reach past the target, so it is bounded by the target
// here. ClipRect_ is already in device coordinates.
TRect TCanvas::DeviceClip() const {
  TRect clip = IntersectRect(SystemClip_, WholeOf(Target_));
  if (ClipRect_) clip = IntersectRect(clip, *ClipRect_);
  return clip;
}

// Example: device clip {10,10,50,30} with origin (10,10) gives logical {0,0,40,20}. An empty clip
// returns a plain empty rect rather than an offset one.
TRect TCanvas::ClipRect() const {
  const TRect clip = DeviceClip();
  if (clip.IsEmpty()) return {};
  return clip.Offset(-Origin_.X, -Origin_.Y);
}

// Points outside the target read as 0 instead of touching memory.
std::uint32_t TCanvas::Pixel(int x, int y) const {
  const TPoint device{x + Origin_.X, y + Origin_.Y};
  if (!WholeOf(Target_).Contains(device)) return 0;
  return Target_.Row(device.Y)[device.X];
}

void TCanvas::FillDevice(const TRect& device, std::uint32_t pixel) {
  const TRect area = IntersectRect(device, DeviceClip());
  for (int y = area.Top; y < area.Bottom; ++y) {
    std::fill_n(Target_.Row(y) + area.Left, area.Width(), pixel);
  }
}

void TCanvas::FillRect(const TRect& rect) {
  // A clear brush or a clNone colour leaves the pixels untouched.
  if (Brush_.Style == bsClear || Brush_.Color == clNone) return;
  FillDevice(rect.Offset(Origin_.X, Origin_.Y), PixelFromColor(Brush_.Color));
}

void TCanvas::CopyRect(const TRect& rect, const Surface& source, TPoint sourceTopLeft) {
  CopyPixels(Target_, rect.Offset(Origin_.X, Origin_.Y), DeviceClip(), ViewOf(source),
             sourceTopLeft);
}

// The source canvas's own origin turns sourceRect into its device coordinates. Only the source
// target's bounds limit the copy, not the source's clip.
void TCanvas::CopyRect(const TRect& rect, const TCanvas& source, const TRect& sourceRect) {
  const TPoint from{sourceRect.Left + source.Origin_.X, sourceRect.Top + source.Origin_.Y};
  CopyPixels(Target_, rect.Offset(Origin_.X, Origin_.Y), DeviceClip(), source.Target_, from);
}

// The top and left lines first, then the bottom and right ones over the two corners they
// share, as the desktop's edges look.
void TCanvas::DrawEdgeSide(const TRect& r, unsigned flags, TColor topLeft, TColor bottomRight) {
  // Example for r {0,0,4,3} with BF_RECT: row 0 and column 0 get light, then row 2 and column 3
  // get dark. So corners (3,0) and (0,2) end up dark.
  const TRect d = r.Offset(Origin_.X, Origin_.Y);
  if (d.IsEmpty()) return;
  const std::uint32_t light = PixelFromColor(topLeft);
  const std::uint32_t dark = PixelFromColor(bottomRight);
  if (flags & BF_TOP) FillDevice({d.Left, d.Top, d.Right, d.Top + 1}, light);
  if (flags & BF_LEFT) FillDevice({d.Left, d.Top, d.Left + 1, d.Bottom}, light);
  if (flags & BF_BOTTOM) FillDevice({d.Left, d.Bottom - 1, d.Right, d.Bottom}, dark);
  if (flags & BF_RIGHT) FillDevice({d.Right - 1, d.Top, d.Right, d.Bottom}, dark);
}

void TCanvas::DrawEdge(TRect& rect, unsigned edge, unsigned flags) {
  // Each drawn border shrinks r by one pixel on the flagged sides, so the inner border sits inside
  // the outer one. Example: EDGE_SUNKEN with BF_RECT on {0,0,10,10} ends with r {2,2,8,8}.
  TRect r = rect;
  auto shrink = [&] {
    if (flags & BF_LEFT) ++r.Left;
    if (flags & BF_TOP) ++r.Top;
    if (flags & BF_RIGHT) --r.Right;
    if (flags & BF_BOTTOM) --r.Bottom;
  };
  // Raised wins over sunken when both bits of a layer are set.
  if (edge & BDR_RAISEDOUTER) {
    DrawEdgeSide(r, flags, cl3DLight, cl3DDkShadow);
    shrink();
  } else if (edge & BDR_SUNKENOUTER) {
    DrawEdgeSide(r, flags, clBtnShadow, clBtnHighlight);
    shrink();
  }
  if (edge & BDR_RAISEDINNER) {
    DrawEdgeSide(r, flags, clBtnHighlight, clBtnShadow);
    shrink();
  } else if (edge & BDR_SUNKENINNER) {
    DrawEdgeSide(r, flags, cl3DDkShadow, cl3DLight);
    shrink();
  }
  // The interior left after the borders is filled with button face. It is skipped when the borders
  // used it all up.
  if ((flags & BF_MIDDLE) && !r.IsEmpty()) {
    FillDevice(r.Offset(Origin_.X, Origin_.Y), PixelFromColor(clBtnFace));
  }
  // Only with BF_ADJUST does the caller see the shrunk rectangle.
  if (flags & BF_ADJUST) rect = r;
}

// The rect's width is the width handed to LayoutText. Character advances come from the platform
// font, and CharacterExtra_ is passed along with them.
TextLayout TCanvas::Layout(std::string_view text, const TRect& rect, unsigned flags) {
  PlatformFont& font = Font_.Handle(FontOfPlatform);
  const TextMetricsSource source{[&font](char32_t c) { return font.Advance(c); }, CharacterExtra_,
                                 8 * font.Metrics().AverageCharWidth, &font};
  return LayoutText(font.Decode(text), flags, rect.Width(), source);
}

int TCanvas::FirstLineTop(const TRect& rect, unsigned flags, int lineHeight) const {
  int top = rect.Top;
  // Vertical placement applies only to single-line text; multi-line text always starts at
  // rect.Top. DT_BOTTOM overrides DT_VCENTER when both are set. Example: height 30 and line height
  // 12 centred gives Top+9.
  if ((flags & DT_SINGLELINE) && (flags & DT_VCENTER)) top += (rect.Height() - lineHeight) / 2;
  if ((flags & DT_SINGLELINE) && (flags & DT_BOTTOM)) top = rect.Bottom - lineHeight;
  return top;
}

// A right-to-left paragraph set to the left starts at the right instead, as its readers
// expect of a notice or a hint; centred text stays centred.
int TCanvas::LineLeft(const TextLine& line, const TRect& rect, unsigned flags) const {
  // Example: rect left 0, right 100, line width 40. DT_RIGHT gives 60 and DT_CENTER gives 30.
  if (flags & DT_RIGHT) return rect.Right - line.Width;
  if (line.RightToLeft && !(flags & DT_CENTER)) return rect.Right - line.Width;
  if (flags & DT_CENTER) return rect.Left + (rect.Width() - line.Width) / 2;
  return rect.Left;
}

int TCanvas::DrawTextEx(std::string_view text, TRect& rect, unsigned flags) {
  const TextLayout layout = Layout(text, rect, flags);
  const int lineHeight = Font_.Handle(FontOfPlatform).Metrics().Height();
  const int height = static_cast<int>(layout.Lines.size()) * lineHeight;
  // DT_CALCRECT rewrites only Right and Bottom; Left and Top stay as they are. The height is the
  // number of lines times the font's line height.
  if (flags & DT_CALCRECT) {
    rect.Right = rect.Left + layout.Width;
    rect.Bottom = rect.Top + height;
    return height;
  }
  // A canvas without pixels still measures and returns the height.
  if (!Target_.Pixels) return height;
  int top = FirstLineTop(rect, flags, lineHeight);
  TRect clip = DeviceClip();
  // DT_NOCLIP lets text run past rect, but never past the device clip.
  if (!(flags & DT_NOCLIP)) clip = IntersectRect(clip, rect.Offset(Origin_.X, Origin_.Y));
  for (const TextLine& line : layout.Lines) {
    DrawLine(line, LineLeft(line, rect, flags), top, clip);
    top += lineHeight;
  }
  return height;
}

int TCanvas::DrawTextScaled(std::string_view text, const TRect& layoutRect, unsigned flags,
                            const TLayoutScale& scale) {
  // The layout uses Font_ at its own size, so the breaks and line count match DrawTextEx.
  const TextLayout layout = Layout(text, layoutRect, flags);
  const int lineHeight = Font_.Handle(FontOfPlatform).Metrics().Height();
  const int height = static_cast<int>(layout.Lines.size()) * lineHeight;
  if (!Target_.Pixels || (flags & DT_CALCRECT)) return height;
  // ScaledFont_ copies Font_ again on every drawing call, so changes to Font_ carry over. Only its
  // height is scaled.
  ScaledFont_.Assign(Font_);
  ScaledFont_.SetHeight(scale.Scale.Apply(Font_.Height()));
  int top = FirstLineTop(layoutRect, flags, lineHeight);
  TRect clip = DeviceClip();
  if (!(flags & DT_NOCLIP))
    clip = IntersectRect(clip, scale.Map(layoutRect).Offset(Origin_.X, Origin_.Y));
  for (const TextLine& line : layout.Lines) {
    DrawLineScaled(line, {LineLeft(line, layoutRect, flags), top}, clip, scale);
    top += lineHeight;
  }
  return height;
}

// The baseline and every character's left edge are the layout's, mapped; the letters and
// their lines are the scaled font's own.
void TCanvas::DrawLineScaled(const TextLine& line, TPoint layoutAt, const TRect& clip,
                             const TLayoutScale& scale) {
  // small holds the unscaled metrics. They set the baseline and the background band, so vertical
  // placement follows the layout. m holds the scaled font's own metrics for underline and
  // strikeout bands.
  const FontMetrics& small = Font_.Handle(FontOfPlatform).Metrics();
  PlatformFont& font = ScaledFont_.Handle(FontOfPlatform);
  const FontMetrics& m = font.Metrics();
  const int baseline = scale.Y(layoutAt.Y + small.Ascent) + Origin_.Y;
  auto left = [&](int layoutX) { return scale.X(layoutAt.X + layoutX) + Origin_.X; };
  // Horizontal ends are layout x values mapped through left. Vertical offsets and thicknesses are
  // device pixels of the scaled font.
  auto fill = [&](int from, int to, int offset, int thickness, std::uint32_t colour) {
    const TRect area = IntersectRect(
        TRect{left(from), baseline + offset, left(to), baseline + offset + thickness}, clip);
    for (int y = area.Top; y < area.Bottom; ++y)
      std::fill_n(Target_.Row(y) + area.Left, area.Width(), colour);
  };
  if (Brush_.Style == bsSolid && Brush_.Color != clNone) {
    const int top = scale.Y(layoutAt.Y) + Origin_.Y;
    const int bottom = scale.Y(layoutAt.Y + small.Height()) + Origin_.Y;
    fill(0, line.Width, top - baseline, bottom - top, PixelFromColor(Brush_.Color));
  }
  // With a clNone font colour only the background is drawn.
  if (Font_.Color() == clNone) return;
  const std::uint32_t colour = PixelFromColor(Font_.Color());
  // Shaped lines draw glyphs with their offsets scaled. Unshaped lines draw one character per cell
  // at its mapped x.
  if (line.Shaped) {
    const TScale& s = scale.Scale;
    for (const TextGlyph& g : line.Glyphs) {
      if (!g.Visible) continue;
      font.DrawGlyph(Target_, clip, left(g.X) + s.Apply(g.Glyph.XOffset),
                     baseline + s.Apply(g.Glyph.YOffset), g.Glyph, colour);
    }
    for (const TextSpan& span : line.Underlines)
      fill(span.X, span.X + span.Width, m.UnderlineOffset, m.UnderlineThickness, colour);
  } else {
    for (const TextCell& cell : line.Cells) {
      if (cell.Visible) font.DrawChar(Target_, clip, left(cell.X), baseline, cell.Char, colour);
      // The underline leaves out CharacterExtra_ from the cell's advance.
      if (cell.Underlined)
        fill(cell.X, cell.X + cell.Advance - CharacterExtra_, m.UnderlineOffset,
             m.UnderlineThickness, colour);
    }
  }
  // The font's own underline and strikeout span the whole line width.
  if (m.Underline) fill(0, line.Width, m.UnderlineOffset, m.UnderlineThickness, colour);
  if (m.StrikeOut) fill(0, line.Width, m.StrikeOutOffset, m.StrikeOutThickness, colour);
}

void TCanvas::DrawLine(const TextLine& line, int x, int top, const TRect& clip) {
  PlatformFont& font = Font_.Handle(FontOfPlatform);
  const FontMetrics& m = font.Metrics();
  // x and top are logical. The baseline sits one ascent below the line top.
  const int left = x + Origin_.X;
  const int baseline = top + Origin_.Y + m.Ascent;
  auto band = [&](int from, int to, int offset, int thickness) {
    return IntersectRect(
        TRect{left + from, baseline + offset, left + to, baseline + offset + thickness}, clip);
  };
  if (Brush_.Style == bsSolid && Brush_.Color != clNone) {
    const std::uint32_t background = PixelFromColor(Brush_.Color);
    // The background box spans the line width and one font height, clipped.
    const TRect box = IntersectRect(Bounds(left, top + Origin_.Y, line.Width, m.Height()), clip);
    for (int y = box.Top; y < box.Bottom; ++y)
      std::fill_n(Target_.Row(y) + box.Left, box.Width(), background);
  }
  if (Font_.Color() == clNone) return;
  const std::uint32_t colour = PixelFromColor(Font_.Color());
  auto fill = [&](const TRect& area) {
    for (int y = area.Top; y < area.Bottom; ++y)
      std::fill_n(Target_.Row(y) + area.Left, area.Width(), colour);
  };
  if (line.Shaped) {
    for (const TextGlyph& g : line.Glyphs) {
      if (!g.Visible) continue;
      font.DrawGlyph(Target_, clip, left + g.X + g.Glyph.XOffset, baseline + g.Glyph.YOffset,
                     g.Glyph, colour);
    }
    for (const TextSpan& span : line.Underlines)
      fill(band(span.X, span.X + span.Width, m.UnderlineOffset, m.UnderlineThickness));
  } else {
    for (const TextCell& cell : line.Cells) {
      if (cell.Visible) font.DrawChar(Target_, clip, left + cell.X, baseline, cell.Char, colour);
      // As in DrawLineScaled, CharacterExtra_ is left out of the cell's underline.
      if (cell.Underlined) {
        fill(band(cell.X, cell.X + cell.Advance - CharacterExtra_, m.UnderlineOffset,
                  m.UnderlineThickness));
      }
    }
  }
  if (m.Underline) fill(band(0, line.Width, m.UnderlineOffset, m.UnderlineThickness));
  if (m.StrikeOut) fill(band(0, line.Width, m.StrikeOutOffset, m.StrikeOutThickness));
}

int TCanvas::TextWidth(std::string_view text) {
  // With DT_CALCRECT, Right becomes Left plus the layout width, so the empty rect's width becomes
  // the text width.
  TRect rect;
  DrawTextEx(text, rect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  return rect.Width();
}

bool TCanvas::ReadsRightToLeft(std::string_view text) {
  const TextLayout layout = Layout(text, {}, DT_SINGLELINE | DT_NOPREFIX);
  // Only the first line decides. Text with no lines gives false.
  return !layout.Lines.empty() && layout.Lines.front().RightToLeft;
}

// One line's height whatever the text, an empty one included.
int TCanvas::TextHeight(std::string_view) {
  return Font_.Handle(FontOfPlatform).Metrics().Height();
}
