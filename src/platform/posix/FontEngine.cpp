/*
 * Implements the platform font with FreeType for glyphs and fontconfig for choosing faces, and
 * uses HarfBuzz and FriBidi through the shaping loader for shaping and bidirectional levels. A
 * font is opened by building a fontconfig request from its description and loading the matched
 * face. The face is then sized so that its cell is as high as the height asked for, and the
 * metrics are derived from it. Glyphs are rendered on first use and cached, either per character
 * or per face and glyph index. Characters the primary face lacks go to fallback faces matched by
 * character set, which are kept for the font's life. Glyphs too large to cache are rasterised from
 * their outline into the clipped area on every draw.
 */
#include "platform/posix/FontEngine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/posix/CodePageConversion.h"
#include "platform/posix/ShapingLibrary.h"

namespace posix {

namespace {

// One FreeType library and one fontconfig configuration for the process.
class Engine {
 public:
  Engine() {
    // A failed FreeType start leaves the library null; every later use checks for that, and fonts
    // then get no face.
    if (FT_Init_FreeType(&Library_) != 0) Library_ = nullptr;
    FcInit();
  }
  ~Engine() {
    if (Library_) FT_Done_FreeType(Library_);
  }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  FT_Library Library() const { return Library_; }

  // Fonts keep the engine alive: a font may outlive the statics of this file.
  static std::shared_ptr<Engine> Instance() {
    // A static shared pointer copied into each font, so FreeType is shut down only after the last
    // font holding it is gone, whatever order destruction takes.
    static std::shared_ptr<Engine> engine = std::make_shared<Engine>();
    return engine;
  }

 private:
  FT_Library Library_ = nullptr;
};

struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePointer = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

struct PatternCloser {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPointer = std::unique_ptr<FcPattern, PatternCloser>;

struct CharSetCloser {
  void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};

// What fontconfig chose, and whether bold or italic must be made up from a plain face.
struct FaceChoice {
  std::string Family;
  std::string File;
  int Index = 0;
  bool Embolden = false;
  bool Oblique = false;
};

// An empty name, or "default" in any ASCII case, means no face was named.
bool IsDefaultFace(const std::string& face) {
  return face.empty() || EqualsIgnoringAsciiCase(face, "default");
}

// A face name is 8-bit text of the process, as the menu gave it; fontconfig's names are UTF-8.
std::string FamilyName(const std::string& face) {
  return EncodeText(DecodeText(face, TextCodePage()), CP_UTF8);
}

// The request holds the family, the weight converted from the OpenType scale, the slant, optional
// spacing, the language LanguageOfCharset gives, the pixel size, and a demand for scalable faces.
PatternPointer RequestPattern(const FontDescription& d, double pixelSize) {
  PatternPointer pattern(FcPatternCreate());
  // The default face follows the pitch asked for; a named face wins over the pitch.
  const std::string family =
      !IsDefaultFace(d.Face) ? FamilyName(d.Face) : (d.Pitch == 2 ? "monospace" : "sans-serif");
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(d.Weight));
  FcPatternAddInteger(pattern.get(), FC_SLANT, d.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Pitch 2 asks for monospaced and 1 for proportional spacing; any other value adds no spacing
  // condition.
  if (d.Pitch == 2) FcPatternAddInteger(pattern.get(), FC_SPACING, FC_MONO);
  if (d.Pitch == 1) FcPatternAddInteger(pattern.get(), FC_SPACING, FC_PROPORTIONAL);
  const std::string language = LanguageOfCharset(d.Charset);
  FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
  FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, pixelSize);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  return pattern;
}

FaceChoice Match(FcPattern* request, const FontDescription& d) {
  // Substitution fills in the configured rules and defaults, which must happen before FcFontMatch
  // reads the request.
  FcConfigSubstitute(nullptr, request, FcMatchPattern);
  FcDefaultSubstitute(request);
  FcResult result = FcResultNoMatch;
  PatternPointer match(FcFontMatch(nullptr, request, &result));
  FaceChoice choice;
  // No match leaves the file name empty, which LoadFace treats as having no face.
  if (!match) return choice;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) == FcResultMatch) {
    choice.File = reinterpret_cast<const char*>(file);
  }
  FcChar8* family = nullptr;
  if (FcPatternGetString(match.get(), FC_FAMILY, 0, &family) == FcResultMatch) {
    choice.Family = reinterpret_cast<const char*>(family);
  }
  // The index picks the face within a collection file; it stays 0 when the match gives none.
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &choice.Index);
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(match.get(), FC_SLANT, 0, &slant);
  // Bold is made up only when weight 600 or more was asked for and the matched face is lighter
  // than demibold. Italic is made up only when italic was asked for and the face is upright, so an
  // oblique face is not slanted a second time.
  choice.Embolden = d.Weight >= 600 && weight < FC_WEIGHT_DEMIBOLD;
  choice.Oblique = d.Italic && slant == FC_SLANT_ROMAN;
  return choice;
}

// FreeType sizes faces up to 65,535 pixels per em; a larger size draws as that one.
constexpr std::int64_t MaxPixelsPerEm = 0xFFFF;

// A glyph whose box holds more pixels than this is drawn straight from its outline, only
// where it shows, instead of being kept whole.
constexpr std::int64_t MaxKeptGlyphPixels = 1 << 20;

// The pixel size a height asks for, in 64 bits: the lowest 32-bit height has no 32-bit
// negation.
std::int64_t RequestedPixels(int height, int defaultPixels) {
  // Heights -12 and 12 both ask for 12 pixels, and 0 asks for defaultPixels; the result is then
  // kept between 1 and 65,535.
  const std::int64_t pixels = height < 0 ? -static_cast<std::int64_t>(height) : height;
  return std::clamp<std::int64_t>(pixels == 0 ? defaultPixels : pixels, 1, MaxPixelsPerEm);
}

// What BlendSpans needs to draw: the target, the clipped area in target pixels, the baseline row
// and the colour.
struct SpanTarget {
  PixelView Target;
  TRect Area;
  int Baseline = 0;
  std::uint32_t Colour = 0;
};

std::uint32_t Blend(std::uint32_t dst, std::uint32_t src, unsigned alpha);

// Raster rows count upwards from the baseline.
void BlendSpans(int y, int count, const FT_Span* spans, void* user) {
  const auto& to = *static_cast<const SpanTarget*>(user);
  // For a baseline of 20, raster row 0 is target row 19 and raster row -1 is target row 20.
  const int row = to.Baseline - 1 - y;
  if (row < to.Area.Top || row >= to.Area.Bottom) return;
  std::uint32_t* pixels = to.Target.Row(row);
  for (int i = 0; i < count; ++i) {
    // Each span is clipped again to the area's columns, so no pixel outside the area is written.
    const int from = std::max<int>(spans[i].x, to.Area.Left);
    const int end = std::min<int>(spans[i].x + spans[i].len, to.Area.Right);
    const unsigned alpha = spans[i].coverage;
    for (int x = from; x < end; ++x)
      pixels[x] = alpha == 255 ? to.Colour : Blend(pixels[x], to.Colour, alpha);
  }
}

// Font units to pixels at a size in 26.6 fixed point.
int Scale(int fontUnits, long ppem, int unitsPerEm) {
  // ppem is in 26.6, so dividing by 64 gives pixels. For example, 1000 units of a 2048-unit em at
  // ppem 768 (12 pixels) give 1000 × 12 / 2048 ≈ 5.86, which rounds to 6.
  return static_cast<int>(std::lround(fontUnits * (ppem / 64.0) / unitsPerEm));
}

int ScaleUp(int fontUnits, long ppem, int unitsPerEm) {
  // Rounds up so that ascent and descent cover the whole extent. The small epsilon keeps an exact
  // whole number from rising by one through floating-point error.
  return static_cast<int>(std::ceil(fontUnits * (ppem / 64.0) / unitsPerEm - 1e-9));
}

// A rendered glyph in whole pixels. Left and Top place the bitmap from the pen position and the
// baseline (Top counts upward), and Coverage holds Width by Height alpha values in rows without
// padding.
struct Glyph {
  int Advance = 0;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  // Empty for a glyph too large to keep: it is drawn from its outline.
  std::vector<std::uint8_t> Coverage;
  bool FromOutline = false;
};

struct ShaperCloser {
  void operator()(shaping::HbFont* font) const { shaping::LoadHarfBuzz()->font_destroy(font); }
};

// Held only in Primary_ or Fallbacks_; its address serves as a glyph-cache key and identifies the
// face of shaped glyphs.
struct LoadedFace {
  FacePointer Face;
  bool Embolden = false;
  bool Oblique = false;
  // The shaping engine's view of the face, made on the first run shaped with it.
  mutable std::unique_ptr<shaping::HbFont, ShaperCloser> Shaper;
};

// 26.6 fixed point to whole pixels, to the nearest.
int RoundPixels(std::int64_t value) {
  // Adds half a pixel, then shifts: 96 (1.5 pixels) gives 2, and -32 gives 0, so halves round
  // toward positive.
  return static_cast<int>((value + 32) >> 6);
}

bool ResolveBidiLevels(std::u32string_view text, std::vector<std::uint8_t>& levels) {
  const shaping::FriBidiApi* api = shaping::LoadFriBidi();
  // Fails when FriBidi is not loaded, or the text is empty or too long for an int count. Otherwise
  // FriBidi classifies the characters, pairs brackets and resolves the levels, choosing the
  // paragraph direction from the text.
  if (!api || text.empty() || text.size() > INT_MAX) return false;
  const int count = static_cast<int>(text.size());
  // FriBidi takes 32-bit code points, so the text is copied into that type.
  const std::vector<std::uint32_t> chars(text.begin(), text.end());
  std::vector<shaping::FriBidiType> types(chars.size());
  std::vector<shaping::FriBidiType> brackets(chars.size());
  std::vector<shaping::FriBidiLevel> resolved(chars.size());
  api->get_bidi_types(chars.data(), count, types.data());
  api->get_bracket_types(chars.data(), count, types.data(), brackets.data());
  shaping::FriBidiType direction = shaping::FriBidiParagraphAuto;
  if (api->get_par_embedding_levels_ex(types.data(), brackets.data(), count, &direction,
                                       resolved.data()) == 0)
    return false;
  levels.assign(resolved.begin(), resolved.end());
  return true;
}

// Characters that take the face of the text around them: joiners, direction marks and
// variation selectors.
bool FollowsItsNeighbours(char32_t c) {
  return (c >= 0x200B && c <= 0x200F) || (c >= 0xFE00 && c <= 0xFE0F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Part of a run that one face shapes: [Begin, End).
struct FaceSegment {
  std::size_t Begin = 0;
  std::size_t End = 0;
  const LoadedFace* Face = nullptr;
  // 0 for the primary face; otherwise the character that picked the fallback, so the same face can
  // be found again later.
  char32_t FaceOf = 0;
};

// Each channel becomes (s × alpha + d × (255 − alpha)) / 255, rounded, using the add-and-shift
// form of dividing by 255; the top byte of the result is always zero. For s 255, d 0 and alpha
// 128: v = 32768, and (32768 + 128) >> 8 = 128.
std::uint32_t Blend(std::uint32_t dst, std::uint32_t src, unsigned alpha) {
  auto channel = [&](int shift) {
    const unsigned d = (dst >> shift) & 0xFF;
    const unsigned s = (src >> shift) & 0xFF;
    unsigned v = s * alpha + d * (255 - alpha) + 128;
    v = (v + (v >> 8)) >> 8;
    return v << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

// Drawing and measuring are const but fill the mutable glyph caches and the fallback list as they
// go.
class FreeTypeFont final : public PlatformFont {
 public:
  explicit FreeTypeFont(const FontDescription& description)
      : Engine_(Engine::Instance()), Description_(description) {
    Open();
  }

  const FontMetrics& Metrics() const override { return Metrics_; }

  std::u32string Decode(std::string_view text) const override {
    // Bytes are decoded in the code page of the font's charset rather than the process's.
    return DecodeText(text, FontTextCodePage(Description_.Charset));
  }

  // Measuring renders and caches the glyph, so the first Advance for a character costs a full
  // render.
  int Advance(char32_t c) const override { return GlyphOf(c).Advance; }

  void DrawChar(PixelView target, const TRect& clip, int x, int baseline, char32_t c,
                std::uint32_t colour) const override {
    const Glyph& glyph = GlyphOf(c);
    // The glyph's box clipped to both the clip and the target; drawing touches nothing outside it.
    const TRect area = GlyphArea(target, clip, x, baseline, glyph);
    if (glyph.FromOutline) {
      // A glyph too large to keep is loaded from its face again on each draw, and only the visible
      // area is rasterised.
      if (!area.IsEmpty()) DrawOutline(target, area, x, baseline, Load(c), colour);
      return;
    }
    DrawCoverage(target, area, x, baseline, glyph, colour);
  }

  bool ResolveLevels(std::u32string_view paragraph,
                     std::vector<std::uint8_t>& levels) const override {
    return ResolveBidiLevels(paragraph, levels);
  }

  // Each part of the run goes to the face that has its characters; a right-to-left run's
  // parts come back in reverse, as they show.
  bool Shape(std::u32string_view run, bool rightToLeft,
             std::vector<ShapedGlyph>& glyphs) const override {
    const shaping::HarfBuzzApi* api = shaping::LoadHarfBuzz();
    // Fails when HarfBuzz is not loaded, the font has no face, or the run is too long for
    // HarfBuzz's int length.
    if (!api || !Primary_.Face || run.size() > INT_MAX) return false;
    std::vector<FaceSegment> segments = SegmentsByFace(run);
    if (rightToLeft) std::reverse(segments.begin(), segments.end());
    const std::vector<std::uint32_t> chars(run.begin(), run.end());
    for (const FaceSegment& segment : segments) {
      if (!ShapeSegment(*api, chars, segment, rightToLeft, glyphs)) return false;
    }
    return true;
  }

  void DrawGlyph(PixelView target, const TRect& clip, int x, int baseline,
                 const ShapedGlyph& shaped, std::uint32_t colour) const override {
    // A non-zero FaceOf is looked up through FaceFor, which finds the fallback already in
    // Fallbacks_ rather than matching anew.
    const LoadedFace* face = shaped.FaceOf == 0 ? &Primary_ : FaceFor(shaped.FaceOf).first;
    if (!face || !face->Face) return;
    // Shaped glyphs have their own cache, keyed by face and glyph index, apart from the
    // per-character one.
    const Glyph& glyph = GlyphOf(*face, shaped.Index);
    const TRect area = GlyphArea(target, clip, x, baseline, glyph);
    if (glyph.FromOutline) {
      if (!area.IsEmpty())
        DrawOutline(target, area, x, baseline, Load(*face, shaped.Index), colour);
      return;
    }
    DrawCoverage(target, area, x, baseline, glyph, colour);
  }

 private:
  static TRect GlyphArea(PixelView target, const TRect& clip, int x, int baseline,
                         const Glyph& glyph) {
    // The glyph's box starts at x + Left across and baseline − Top down: with Left 1 and Top 9 at
    // x 10 and baseline 20, it starts at (11, 11).
    return IntersectRect(IntersectRect(clip, {0, 0, target.Width, target.Height}),
                         Bounds(x + glyph.Left, baseline - glyph.Top, glyph.Width, glyph.Height));
  }

  static void DrawCoverage(PixelView target, const TRect& area, int x, int baseline,
                           const Glyph& glyph, std::uint32_t colour) {
    for (int y = area.Top; y < area.Bottom; ++y) {
      // Coverage is indexed from the glyph's own top-left corner, so the box's start is
      // subtracted; clipping has already kept both offsets inside the glyph.
      const std::uint8_t* coverage = glyph.Coverage.data() +
                                     (y - (baseline - glyph.Top)) * glyph.Width +
                                     (area.Left - (x + glyph.Left));
      std::uint32_t* row = target.Row(y) + area.Left;
      for (int i = 0; i < area.Width(); ++i) {
        const unsigned alpha = coverage[i];
        // Full coverage writes the colour and zero coverage leaves the pixel alone, so only edge
        // pixels are blended.
        if (alpha == 255) {
          row[i] = colour;
        } else if (alpha != 0) {
          row[i] = Blend(row[i], colour, alpha);
        }
      }
    }
  }

  std::vector<FaceSegment> SegmentsByFace(std::u32string_view run) const {
    std::vector<FaceSegment> segments;
    for (std::size_t i = 0; i < run.size(); ++i) {
      const char32_t c = run[i];
      // A character stays in the current segment when it takes its neighbours' face or the current
      // face has it. A fallback segment therefore goes on while its face covers the text, even
      // over characters the primary face also has.
      if (!segments.empty() && (FollowsItsNeighbours(c) ||
                                FT_Get_Char_Index(segments.back().Face->Face.get(), c) != 0)) {
        segments.back().End = i + 1;
        continue;
      }
      const LoadedFace* face = FaceFor(c).first;
      if (!segments.empty() && segments.back().Face == face) {
        segments.back().End = i + 1;
        continue;
      }
      // For a run "aβ" where only a fallback has β, this gives [0, 1) on the primary face and [1,
      // 2) on the fallback with FaceOf β. FaceFor never returns a null face here, because Shape
      // has already checked the primary face.
      segments.push_back({i, i + 1, face, face == &Primary_ ? U'\0' : c});
    }
    return segments;
  }

  // The whole run goes in as context, so that letters join across the parts' edges.
  bool ShapeSegment(const shaping::HarfBuzzApi& api, const std::vector<std::uint32_t>& chars,
                    const FaceSegment& segment, bool rightToLeft,
                    std::vector<ShapedGlyph>& glyphs) const {
    shaping::HbFont* font = ShaperOf(api, *segment.Face);
    if (!font) return false;
    const std::unique_ptr<shaping::HbBuffer, void (*)(shaping::HbBuffer*)> buffer(
        api.buffer_create(), api.buffer_destroy);
    // The whole run is added with the segment's start and length, so only the segment's characters
    // become glyphs and the rest serves as context. Cluster values are therefore indices into the
    // whole run.
    api.buffer_add_utf32(buffer.get(), chars.data(), static_cast<int>(chars.size()),
                         static_cast<unsigned>(segment.Begin),
                         static_cast<int>(segment.End - segment.Begin));
    api.buffer_set_direction(buffer.get(),
                             rightToLeft ? shaping::HbRightToLeft : shaping::HbLeftToRight);
    // Script and language are guessed from the text; the direction set just before is kept.
    api.buffer_guess_segment_properties(buffer.get());
    api.shape(font, buffer.get(), nullptr, 0);
    unsigned count = 0;
    const shaping::HbGlyphInfo* infos = api.buffer_get_glyph_infos(buffer.get(), &count);
    // Both arrays have the same length; the second call sets count again to the same value.
    const shaping::HbGlyphPosition* positions =
        api.buffer_get_glyph_positions(buffer.get(), &count);
    const int embolden = segment.Face->Embolden ? EmboldenAdvance(*segment.Face) : 0;
    for (unsigned i = 0; i < count; ++i) {
      const shaping::HbGlyphPosition& at = positions[i];
      // Emboldening widens each glyph, so the extra width goes on every glyph that advances; zero
      // advances, as for combining marks, stay zero.
      const int advance = at.XAdvance != 0 ? at.XAdvance + embolden : 0;
      // Positions are taken as 26.6, as RoundPixels expects. HarfBuzz's y offset grows upward, so
      // it is negated for rows that grow downward.
      glyphs.push_back({infos[i].Codepoint, infos[i].Cluster, segment.FaceOf, RoundPixels(advance),
                        RoundPixels(at.XOffset), -RoundPixels(at.YOffset)});
    }
    return true;
  }

  static shaping::HbFont* ShaperOf(const shaping::HarfBuzzApi& api, const LoadedFace& face) {
    if (!face.Shaper) {
      // Made on first use and kept on the face. The referenced variant makes HarfBuzz hold its own
      // reference to the FreeType face. Light hinting matches the load flags used for drawing, so
      // shaped advances agree with drawn glyphs.
      face.Shaper.reset(api.ft_font_create_referenced(face.Face.get()));
      if (face.Shaper) api.ft_font_set_load_flags(face.Shaper.get(), FT_LOAD_TARGET_LIGHT);
    }
    return face.Shaper.get();
  }

  // What FreeType's emboldening adds to an advance, in 26.6.
  static int EmboldenAdvance(const LoadedFace& face) {
    const FT_Face ft = face.Face.get();
    // At a 16-pixel em, units_per_EM scaled by y_scale is 1024 in 26.6; a 24th of that is 42,
    // about two thirds of a pixel.
    return static_cast<int>(FT_MulFix(ft->units_per_EM, ft->size->metrics.y_scale) / 24);
  }

  // The order matters: the face must be loaded before PixelsPerEm reads its cell height, and sized
  // before ComputeMetrics, which may measure "x".
  void Open() {
    PatternPointer request = RequestPattern(
        Description_,
        static_cast<double>(RequestedPixels(Description_.Height, DefaultCharacterHeight)));
    const FaceChoice choice = Match(request.get(), Description_);
    Primary_ = LoadFace(choice);
    Ppem_ = PixelsPerEm();
    // At 72 dpi the 26.6 character size equals the pixel size.
    if (Primary_.Face) FT_Set_Char_Size(Primary_.Face.get(), 0, Ppem_, 72, 72);
    ComputeMetrics();
  }

  LoadedFace LoadFace(const FaceChoice& choice) const {
    LoadedFace loaded;
    FT_Library library = Engine_->Library();
    FT_Face face = nullptr;
    // With no library, no matched file, or a file FreeType cannot open, the face stays empty; the
    // font then draws nothing and estimates its metrics from the size.
    if (library && !choice.File.empty() &&
        FT_New_Face(library, choice.File.c_str(), choice.Index, &face) == 0) {
      loaded.Face.reset(face);
      // The Unicode map is selected so that FT_Get_Char_Index takes code points; if the face has
      // none, its current map stays.
      FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    }
    loaded.Embolden = choice.Embolden;
    loaded.Oblique = choice.Oblique;
    return loaded;
  }

  // In 26.6 fixed point. The cell height of the desktop's fonts is the face's Windows ascent
  // plus descent, so a cell height picks the size whose cell is exactly that high.
  long PixelsPerEm() const {
    const long requested = 64L * RequestedPixels(Description_.Height, DefaultCharacterHeight);
    const int units = CellUnits();
    FT_Face face = Primary_.Face.get();
    // A zero or negative height keeps the size asked for as the em: height -12 gives 768, which is
    // 12 pixels.
    if (Description_.Height <= 0 || !face || units <= 0) return requested;
    // For height 20 on a 2048-unit em whose cell is 2400 units: 64 × 20 × 2048 / 2400 ≈ 1092,
    // about 17 pixels per em.
    const double ppem = 64.0 * Description_.Height * face->units_per_EM / units;
    return std::lround(std::clamp(ppem, 64.0, 64.0 * MaxPixelsPerEm));
  }

  int CellUnits() const {
    FT_Face face = Primary_.Face.get();
    if (!face) return 0;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // The OS/2 Windows ascent and descent are used when they add up to more than zero; otherwise
    // the ascender minus the (negative) descender.
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
      return os2->usWinAscent + os2->usWinDescent;
    }
    return face->ascender - face->descender;
  }

  void ComputeMetrics() {
    FontMetrics& m = Metrics_;
    m.Underline = Description_.Underline;
    m.StrikeOut = Description_.StrikeOut;
    FT_Face face = Primary_.Face.get();
    // Without a face, metrics are estimated from the size alone: 16 pixels give ascent 16, descent
    // 4 and average width 8.
    if (!face) {
      m.Ascent = static_cast<int>(Ppem_ / 64);
      m.Descent = m.Ascent / 4;
      m.AverageCharWidth = m.Ascent / 2;
      return;
    }
    const int upem = face->units_per_EM;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const bool useOs2 = os2 && os2->usWinAscent + os2->usWinDescent > 0;
    const int ascentUnits = useOs2 ? os2->usWinAscent : face->ascender;
    const int descentUnits = useOs2 ? os2->usWinDescent : -face->descender;
    // A positive height is split in the face's ascent-to-descent ratio, so the two add up to it
    // exactly: 20 with 1900 and 500 units gives ascent round(15.83) = 16 and descent 4.
    if (Description_.Height > 0) {
      m.Ascent = static_cast<int>(std::lround(static_cast<double>(Description_.Height) *
                                              ascentUnits / (ascentUnits + descentUnits)));
      m.Descent = Description_.Height - m.Ascent;
    } else {
      // Otherwise both are rounded up from the em size, so they add up to at least the cell the
      // face scales to.
      m.Ascent = ScaleUp(ascentUnits, Ppem_, upem);
      m.Descent = ScaleUp(descentUnits, Ppem_, upem);
    }
    m.AverageCharWidth =
        os2 && os2->xAvgCharWidth > 0 ? Scale(os2->xAvgCharWidth, Ppem_, upem) : Advance(U'x');
    m.UnderlineThickness = std::max(1, Scale(face->underline_thickness, Ppem_, upem));
    // In font units the underline position is negative below the baseline, so it is negated to
    // count downward.
    const int underlineCentre = Scale(-face->underline_position, Ppem_, upem);
    // The offset is the top of the line below the baseline, kept between 1 and the room the
    // descent leaves under the line. The max(1, …) keeps the upper bound from falling below the
    // lower one, as std::clamp requires.
    m.UnderlineOffset = std::clamp(underlineCentre - m.UnderlineThickness / 2, 1,
                                   std::max(1, m.Descent - m.UnderlineThickness));
    if (os2 && os2->yStrikeoutSize > 0) {
      m.StrikeOutThickness = std::max(1, Scale(os2->yStrikeoutSize, Ppem_, upem));
      // Negated because the stored position counts upward, while the offset counts downward; a
      // line above the baseline gets a negative offset.
      m.StrikeOutOffset = -Scale(os2->yStrikeoutPosition, Ppem_, upem);
    } else {
      m.StrikeOutThickness = m.UnderlineThickness;
      // Without OS/2 strike-out data, the line sits a third of the ascent above the baseline.
      m.StrikeOutOffset = -m.Ascent / 3;
    }
  }

  const Glyph& GlyphOf(char32_t c) const {
    auto found = Glyphs_.find(c);
    if (found != Glyphs_.end()) return found->second;
    // References into an unordered_map survive later insertions, so the returned glyph stays valid
    // while other glyphs are added.
    return Glyphs_.emplace(c, Render(c)).first->second;
  }

  const Glyph& GlyphOf(const LoadedFace& face, FT_UInt index) const {
    const std::pair<const LoadedFace*, FT_UInt> key{&face, index};
    auto found = ShapedGlyphs_.find(key);
    if (found != ShapedGlyphs_.end()) return found->second;
    // The same holds for std::map: entries keep their addresses when others are inserted.
    return ShapedGlyphs_.emplace(key, RenderSlot(Load(face, index))).first->second;
  }

  // The glyph's slot, loaded with the made-up styles; null where it cannot be loaded.
  FT_GlyphSlot Load(char32_t c) const {
    auto [face, index] = FaceFor(c);
    if (!face || !face->Face) return nullptr;
    return Load(*face, index);
  }

  FT_GlyphSlot Load(const LoadedFace& loaded, FT_UInt index) const {
    const LoadedFace* face = &loaded;
    FT_Face ft = face->Face.get();
    if (face->Oblique) {
      // The shear is set only for this load and cleared straight after, because FreeType keeps a
      // transform on the face for every later load.
      FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
      FT_Set_Transform(ft, &shear, nullptr);
    }
    const FT_Error error = FT_Load_Glyph(ft, index, FT_LOAD_TARGET_LIGHT);
    if (face->Oblique) FT_Set_Transform(ft, nullptr, nullptr);
    if (error != 0) return nullptr;
    // Emboldening acts on the loaded, already slanted outline in the slot.
    if (face->Embolden) FT_GlyphSlot_Embolden(ft->glyph);
    // The slot belongs to the face and is overwritten by its next load, so it must be used before
    // another glyph is loaded from that face.
    return ft->glyph;
  }

  // Control characters take no room and draw nothing.
  Glyph Render(char32_t c) const {
    if (c < 0x20 || c == 0x7F) return {};
    return RenderSlot(Load(c));
  }

  Glyph RenderSlot(FT_GlyphSlot slot) const {
    Glyph glyph;
    if (!slot) return glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_BBox box;
      FT_Outline_Get_CBox(&slot->outline, &box);
      // Box edges are in 26.6. Left and bottom are floored and right and top ceiled, so partial
      // pixels count: xMin 10 and xMax 650 give 11 − 0 = 11 pixels.
      const std::int64_t width = ((box.xMax + 63) >> 6) - (box.xMin >> 6);
      const std::int64_t height = ((box.yMax + 63) >> 6) - (box.yMin >> 6);
      // Above 1,048,576 pixels, as in a 1,100 by 1,000 box, no bitmap is kept. Only placement and
      // size are stored, and DrawOutline rasterises the visible part.
      if (width * height > MaxKeptGlyphPixels) {
        glyph.Advance = static_cast<int>((slot->advance.x + 32) >> 6);
        glyph.Left = static_cast<int>(box.xMin >> 6);
        glyph.Top = static_cast<int>((box.yMax + 63) >> 6);
        glyph.Width = static_cast<int>(width);
        glyph.Height = static_cast<int>(height);
        glyph.FromOutline = true;
        return glyph;
      }
    }
    // A failed render leaves an empty glyph with no advance, so the character takes no room.
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0) return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.Advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.Left = slot->bitmap_left;
    glyph.Top = slot->bitmap_top;
    glyph.Width = static_cast<int>(bitmap.width);
    glyph.Height = static_cast<int>(bitmap.rows);
    glyph.Coverage.resize(static_cast<std::size_t>(glyph.Width) * glyph.Height);
    for (int y = 0; y < glyph.Height; ++y) {
      // Rows are copied one by one because the bitmap's pitch may hold padding and be negative,
      // while Coverage is packed.
      const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
      std::copy_n(src, glyph.Width, glyph.Coverage.data() + y * glyph.Width);
    }
    return glyph;
  }

  // Rasterises only the part of the outline inside the area, straight onto the target.
  void DrawOutline(PixelView target, const TRect& area, int x, int baseline, FT_GlyphSlot slot,
                   std::uint32_t colour) const {
    if (area.Right <= area.Left || area.Bottom <= area.Top) return;
    if (!slot || slot->format != FT_GLYPH_FORMAT_OUTLINE || !Engine_->Library()) return;
    SpanTarget to{target, area, baseline, colour};
    FT_Raster_Params params{};
    params.source = &slot->outline;
    // Direct mode hands coverage spans to BlendSpans instead of filling a bitmap, and the clip box
    // keeps the rasteriser within the area.
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = BlendSpans;
    params.user = &to;
    // The clip box counts upward from the baseline, so target rows Top..Bottom become baseline −
    // Bottom..baseline − Top: with baseline 30 and rows 5 to 15, that is 15 to 25.
    params.clip_box = {area.Left, baseline - area.Bottom, area.Right, baseline - area.Top};
    // Only x is moved, in 26.6; the vertical placement comes from BlendSpans' baseline mapping.
    // The move changes the slot's outline, which is loaded afresh for every draw.
    FT_Outline_Translate(&slot->outline, static_cast<FT_Pos>(x) * 64, 0);
    FT_Outline_Render(Engine_->Library(), &slot->outline, &params);
  }

  // The primary face when it has the character; else a face that has it, matched by
  // fontconfig; else the primary face's missing-glyph box. Symbol-font code points fall back
  // to the byte's Latin-1 character.
  std::pair<const LoadedFace*, FT_UInt> FaceFor(char32_t c) const {
    FT_Face primary = Primary_.Face.get();
    if (!primary) return {nullptr, 0};
    // Index 0 is the missing glyph, so a non-zero index means the face has the character.
    if (FT_UInt index = FT_Get_Char_Index(primary, c)) return {&Primary_, index};
    // A code point in U+F000–U+F0FF that the primary face lacks is tried again as its low byte, so
    // U+F041 is tried as U+0041.
    if (c >= 0xF000 && c <= 0xF0FF) return FaceFor(c - 0xF000);
    if (const LoadedFace* fallback = FallbackFor(c)) {
      return {fallback, FT_Get_Char_Index(fallback->Face.get(), c)};
    }
    // No face has it, so glyph 0 of the primary face draws its missing-glyph box.
    return {&Primary_, 0};
  }

  const LoadedFace* FallbackFor(char32_t c) const {
    // Faces already found are tried first, so a character one of them covers is never matched
    // again.
    for (const auto& face : Fallbacks_) {
      if (FT_Get_Char_Index(face.Face.get(), c)) return &face;
    }
    PatternPointer request = RequestPattern(Description_, static_cast<int>(Ppem_ / 64));
    // The family is dropped so fontconfig chooses by character set while keeping weight, slant,
    // spacing, language and size.
    FcPatternDel(request.get(), FC_FAMILY);
    std::unique_ptr<FcCharSet, CharSetCloser> set(FcCharSetCreate());
    FcCharSetAddChar(set.get(), c);
    FcPatternAddCharSet(request.get(), FC_CHARSET, set.get());
    LoadedFace loaded = LoadFace(Match(request.get(), Description_));
    // A match that still lacks the character is discarded, and the caller falls back to the
    // primary face.
    if (!loaded.Face || !FT_Get_Char_Index(loaded.Face.get(), c)) return nullptr;
    FT_Set_Char_Size(loaded.Face.get(), 0, Ppem_, 72, 72);
    // A deque keeps earlier faces at fixed addresses as new ones are appended, which the pointers
    // held by segments and glyph caches need.
    Fallbacks_.push_back(std::move(loaded));
    return &Fallbacks_.back();
  }

  std::shared_ptr<Engine> Engine_;  // destroyed after the faces below
  FontDescription Description_;
  LoadedFace Primary_;
  long Ppem_ = 64L * DefaultCharacterHeight;
  FontMetrics Metrics_;
  mutable std::deque<LoadedFace> Fallbacks_;
  // Keyed by character for Advance and DrawChar; entries are never removed.
  mutable std::unordered_map<char32_t, Glyph> Glyphs_;
  // Keyed by face address and glyph index for shaped drawing; entries are never removed.
  mutable std::map<std::pair<const LoadedFace*, FT_UInt>, Glyph> ShapedGlyphs_;
};

}  // namespace

void WarmUpFontEngine() {
  // Creating the engine starts FreeType and runs FcInit now rather than when the first font is
  // made.
  Engine::Instance();
}

std::unique_ptr<PlatformFont> CreateFreeTypeFont(const FontDescription& description) {
  return std::make_unique<FreeTypeFont>(description);
}

std::string MatchedFamily(const FontDescription& description) {
  const std::shared_ptr<Engine> engine = Engine::Instance();
  // The magnitude of the height or the default, without the clamp a font applies; getting the
  // engine first makes sure fontconfig has been initialised.
  const int pixelSize =
      description.Height != 0 ? std::abs(description.Height) : DefaultCharacterHeight;
  PatternPointer request = RequestPattern(description, pixelSize);
  return Match(request.get(), description).Family;
}

}  // namespace posix
