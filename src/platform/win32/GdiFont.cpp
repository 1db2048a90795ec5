/*
 * Implements PlatformFont on GDI, using Uniscribe for bidirectional levels and shaping. Each
 * GdiFont selects its font into a memory DC for metrics and shaping. It draws by rendering one
 * character or glyph index white on black in a DIB section, then crops the lit pixels into a
 * cached coverage Glyph that is blended onto the target. Shape splits a run into script items; an
 * item the font cannot shape without a missing glyph goes to fallback GdiFont objects this font
 * owns, found through the registry's font links and FallbackFaces. The letter recorded in each
 * ShapedGlyph lets DrawGlyph send the glyph back to the same face.
 */
#include "platform/win32/GdiFont.h"

#include "platform/win32/SystemHeaders.h"

#include <usp10.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <map>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "base/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/win32/DibInfo.h"
#include "platform/win32/FallbackFaces.h"
#include "platform/win32/SystemLibrary.h"
#include "platform/win32/Win32Text.h"

namespace {

// The character height of a description with Height 0, as on every platform.
constexpr int DefaultCharacterHeight = 12;

// An empty face, or "default" in any ASCII case, leaves lfFaceName empty so that GDI chooses the
// face.
bool IsDefaultFace(const std::string& face) {
  return face.empty() || EqualsIgnoringAsciiCase(face, "default");
}

// 1 and 2 ask for variable and fixed pitch; any other value leaves the choice to GDI.
BYTE PitchOf(std::uint8_t pitch) {
  if (pitch == 1) return VARIABLE_PITCH;
  if (pitch == 2) return FIXED_PITCH;
  return DEFAULT_PITCH;
}

LOGFONTW LogFontOf(const FontDescription& d) {
  LOGFONTW font{};
  // A negative lfHeight asks GDI for a character height rather than a cell height; Height 0 gets
  // the fixed default instead of GDI's own.
  font.lfHeight = d.Height != 0 ? d.Height : -DefaultCharacterHeight;
  font.lfWeight = d.Weight;
  font.lfItalic = d.Italic;
  font.lfUnderline = d.Underline;
  font.lfStrikeOut = d.StrikeOut;
  font.lfCharSet = d.Charset;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = ANTIALIASED_QUALITY;
  font.lfPitchAndFamily = PitchOf(d.Pitch);
  if (!IsDefaultFace(d.Face)) {
    const std::wstring face = Wide(d.Face);
    // Copies at most LF_FACESIZE - 1 units into the zeroed struct, so the name stays
    // null-terminated even when cut short.
    wcsncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  }
  return font;
}

std::wstring Utf16Of(char32_t c) {
  // A code point past the basic plane becomes a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
  // whose upper ten bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
  if (c < 0x10000) return std::wstring(1, static_cast<wchar_t>(c));
  return {static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)),
          static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
}

// The system's script processor, loaded the first time a text needs it: autorun.exe imports
// nothing beyond the core system libraries.
struct Uniscribe {
  decltype(&::ScriptItemize) Itemize = nullptr;
  decltype(&::ScriptShape) Shape = nullptr;
  decltype(&::ScriptPlace) Place = nullptr;
  decltype(&::ScriptFreeCache) FreeCache = nullptr;
};

const Uniscribe* LoadUniscribe() {
  // The lambda runs once per process; if any of the four functions is missing, the result is null
  // and stays null, and every caller then skips script processing.
  static const Uniscribe* const loaded = []() -> const Uniscribe* {
    static Uniscribe usp;
    SystemLibrary& library = Usp10();
    usp.Itemize = library.Function<std::remove_pointer_t<decltype(usp.Itemize)>>("ScriptItemize");
    usp.Shape = library.Function<std::remove_pointer_t<decltype(usp.Shape)>>("ScriptShape");
    usp.Place = library.Function<std::remove_pointer_t<decltype(usp.Place)>>("ScriptPlace");
    usp.FreeCache =
        library.Function<std::remove_pointer_t<decltype(usp.FreeCache)>>("ScriptFreeCache");
    return usp.Itemize && usp.Shape && usp.Place && usp.FreeCache ? &usp : nullptr;
  }();
  return loaded;
}

// Text as UTF-16, with the code point each unit belongs to.
struct Utf16Text {
  std::wstring Units;
  std::vector<std::uint32_t> CodePoint;
};

Utf16Text ToUtf16(std::u32string_view text) {
  Utf16Text result;
  // A code point outside the basic plane adds two units that share its index: "a" followed by
  // U+1F600 gives three units with CodePoint {0, 1, 1}.
  for (std::size_t i = 0; i < text.size(); ++i) {
    for (wchar_t unit : Utf16Of(text[i])) {
      result.Units.push_back(unit);
      result.CodePoint.push_back(static_cast<std::uint32_t>(i));
    }
  }
  return result;
}

// The paragraph reads right to left when its first strong character does.
bool FirstStrongIsRightToLeft(const std::wstring& units) {
  std::vector<WORD> types(units.size());
  // Empty text or a failed type query counts as left to right, and so does text with no strong
  // character.
  if (units.empty() ||
      !GetStringTypeW(CT_CTYPE2, units.data(), static_cast<int>(units.size()), types.data()))
    return false;
  for (WORD type : types) {
    if (type == C2_LEFTTORIGHT) return false;
    if (type == C2_RIGHTTOLEFT) return true;
  }
  return false;
}

// The items of the text (runs of one script and level), and a closing one at its end.
bool Itemize(const Uniscribe& usp, const std::wstring& units, int paragraphLevel,
             std::vector<SCRIPT_ITEM>& items) {
  SCRIPT_STATE state{};
  state.uBidiLevel = static_cast<WORD>(paragraphLevel);
  SCRIPT_CONTROL control{};
  int count = 0;
  // The buffer starts with room for 16 items and doubles while Uniscribe reports it too small,
  // failing once room reaches the unit count plus 16. The extra slot holds the closing item, whose
  // iCharPos is the text length, so item k ends where item k+1 begins.
  for (std::size_t room = 16;; room *= 2) {
    items.assign(room + 1, SCRIPT_ITEM{});
    const HRESULT result =
        usp.Itemize(units.data(), static_cast<int>(units.size()), static_cast<int>(room), &control,
                    &state, items.data(), &count);
    if (result == E_OUTOFMEMORY && room < units.size() + 16) continue;
    if (FAILED(result)) return false;
    items.resize(static_cast<std::size_t>(count) + 1);
    return true;
  }
}

// Which glyphs each cluster holds. The glyph a character's cluster entry names is the cluster's
// first: in a left-to-right item the leftmost, in a right-to-left one (whose glyphs run from
// the right) the rightmost.
std::vector<std::uint32_t> GlyphClusters(const std::vector<WORD>& logClust,
                                         const std::vector<std::uint32_t>& codePoint,
                                         std::size_t firstUnit, int glyphCount, bool rightToLeft) {
  std::vector<std::uint32_t> clusters(static_cast<std::size_t>(glyphCount), 0);
  std::size_t i = 0;
  // Each run of equal logClust entries is one cluster. With logClust {0, 0, 1} and 2 glyphs, glyph
  // 0 goes to unit 0 and glyph 1 to unit 2; right to left, {1, 1, 0} gives glyph 1 to unit 0 and
  // glyph 0 to unit 2.
  while (i < logClust.size()) {
    std::size_t next = i;
    while (next < logClust.size() && logClust[next] == logClust[i]) ++next;
    const int anchor = logClust[i];
    // The last cluster runs to the end of the glyphs: up to glyphCount left to right, and down to
    // glyph 0 (other is -1) right to left.
    const int other = next < logClust.size() ? logClust[next] : (rightToLeft ? -1 : glyphCount);
    const int from = rightToLeft ? other + 1 : anchor;
    const int to = rightToLeft ? anchor + 1 : other;
    for (int g = std::max(0, from); g < std::min(to, glyphCount); ++g)
      clusters[static_cast<std::size_t>(g)] = codePoint[firstUnit + i];
    i = next;
  }
  return clusters;
}

// The faces the system links to a face for the characters it lacks; empty when it links none.
std::wstring FontLinksOf(const wchar_t* face) {
  using GetValue = LSTATUS WINAPI(HKEY, LPCWSTR, LPCWSTR, DWORD, LPDWORD, PVOID, LPDWORD);
  // The registry function is looked up at run time; without it the font has no links.
  auto* getValue = Advapi32().Function<GetValue>("RegGetValueW");
  if (!getValue) return {};
  const wchar_t* key = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink";
  DWORD size = 0;
  // The first call passes no buffer and learns the value's size in bytes; a missing or empty value
  // means no links.
  if (getValue(HKEY_LOCAL_MACHINE, key, face, RRF_RT_REG_MULTI_SZ, nullptr, nullptr, &size) !=
          ERROR_SUCCESS ||
      size == 0)
    return {};
  // Sized one unit past the reported byte count, then trimmed to the units the second call wrote.
  std::wstring links(size / sizeof(wchar_t) + 1, L'\0');
  if (getValue(HKEY_LOCAL_MACHINE, key, face, RRF_RT_REG_MULTI_SZ, nullptr, links.data(), &size) !=
      ERROR_SUCCESS)
    return {};
  // The kept units still hold the null separators between entries, which FontLinkFaces splits on.
  links.resize(std::min<std::size_t>(links.size(), size / sizeof(wchar_t)));
  return links;
}

// Whether the system's font list has a family of exactly that name (not a substitute).
bool IsInstalled(const std::wstring& face);

// A glyph's coverage (0-255), placed relative to the character's origin on the baseline.
struct Glyph {
  // Columns from the pen position to the glyph's left edge.
  int Left = 0;
  int Top = 0;  // rows above the baseline, negative below
  int Width = 0;
  int Height = 0;
  // Width times Height bytes, row after row, top row first.
  std::vector<std::uint8_t> Coverage;
};

class GdiFont final : public PlatformFont {
 public:
  // When the font cannot be created, the stock GUI font is selected instead, so Dc_ always has a
  // font to measure and shape with; the object it replaced is put back before the DC is deleted.
  explicit GdiFont(const FontDescription& description) : Description_(description) {
    const LOGFONTW logFont = LogFontOf(description);
    Font_ = CreateFontIndirectW(&logFont);
    Dc_ = CreateCompatibleDC(nullptr);
    Previous_ = SelectObject(Dc_, Font_ ? Font_ : GetStockObject(DEFAULT_GUI_FONT));
    ComputeMetrics();
  }

  ~GdiFont() override {
    // A cache exists only after shaping succeeded through Uniscribe, so LoadUniscribe is non-null
    // here. The canvas bitmap and the font are each deselected before their DC or they themselves
    // are deleted.
    if (Cache_) LoadUniscribe()->FreeCache(&Cache_);
    if (Canvas_) SelectObject(CanvasDc_, PreviousCanvas_);
    if (CanvasDc_) DeleteDC(CanvasDc_);
    if (Canvas_) DeleteObject(Canvas_);
    SelectObject(Dc_, Previous_);
    DeleteDC(Dc_);
    if (Font_) DeleteObject(Font_);
  }

  GdiFont(const GdiFont&) = delete;
  GdiFont& operator=(const GdiFont&) = delete;

  const FontMetrics& Metrics() const override { return Metrics_; }

  std::u32string Decode(std::string_view text) const override {
    return DecodeCodePage(text, FontTextCodePage(Description_.Charset));
  }

  int Advance(char32_t c) const override {
    // Control characters take no width; other characters are measured once as their UTF-16 text
    // and then remembered.
    if (c < 0x20) return 0;
    auto found = Advances_.find(c);
    if (found != Advances_.end()) return found->second;
    const std::wstring text = Utf16Of(c);
    SIZE size{};
    GetTextExtentPoint32W(Dc_, text.data(), static_cast<int>(text.size()), &size);
    return Advances_[c] = static_cast<int>(size.cx);
  }

  void DrawChar(PixelView target, const TRect& clip, int x, int baseline, char32_t c,
                std::uint32_t colour) const override {
    if (c < 0x20) return;
    Blit(target, clip, x, baseline, GlyphOf(c), colour);
  }

  bool ResolveLevels(std::u32string_view paragraph,
                     std::vector<std::uint8_t>& levels) const override {
    const Uniscribe* usp = LoadUniscribe();
    if (!usp) return false;
    const Utf16Text text = ToUtf16(paragraph);
    std::vector<SCRIPT_ITEM> items;
    // The paragraph level is 1 when the first strong character reads right to left.
    if (!Itemize(*usp, text.Units, FirstStrongIsRightToLeft(text.Units) ? 1 : 0, items))
      return false;
    levels.assign(paragraph.size(), 0);
    // Each item's units write its bidi level into the code point they belong to, so both units of
    // a surrogate pair give the same level; the closing item only marks where the last item ends.
    for (std::size_t k = 0; k + 1 < items.size(); ++k) {
      for (int u = items[k].iCharPos; u < items[k + 1].iCharPos; ++u)
        levels[text.CodePoint[static_cast<std::size_t>(u)]] =
            static_cast<std::uint8_t>(items[k].a.s.uBidiLevel);
    }
    return true;
  }

  // Each script item of the run is shaped and placed by the font, or by a fallback face for
  // its script where the font lacks the script or one of its letters; a right-to-left run's
  // items come back in reverse, as they show. An item no face shapes leaves the text to the
  // character layout.
  bool Shape(std::u32string_view run, bool rightToLeft,
             std::vector<ShapedGlyph>& glyphs) const override {
    const Uniscribe* usp = LoadUniscribe();
    if (!usp || run.empty()) return false;
    const Utf16Text text = ToUtf16(run);
    std::vector<SCRIPT_ITEM> items;
    if (!Itemize(*usp, text.Units, rightToLeft ? 1 : 0, items)) return false;
    // Items are visited last to first for a right-to-left run, so glyphs are pushed in display
    // order; the closing item is never visited.
    std::vector<std::size_t> order(items.size() - 1);
    for (std::size_t k = 0; k < order.size(); ++k)
      order[k] = rightToLeft ? order.size() - 1 - k : k;
    for (std::size_t k : order) {
      const int end = items[k + 1].iCharPos;
      // The font's own face is tried first, recording letter 0, and only when it fails does a
      // fallback face get the item; one item that no face shapes makes the whole run fail.
      if (!ShapeItem(*usp, text, items[k], end, rightToLeft, 0, glyphs) &&
          !ShapeWithFallback(*usp, text, run, items[k], end, rightToLeft, glyphs))
        return false;
    }
    return true;
  }

  void DrawGlyph(PixelView target, const TRect& clip, int x, int baseline,
                 const ShapedGlyph& shaped, std::uint32_t colour) const override {
    // A glyph shaped by a fallback face is drawn by the face bound to its letter, which is passed
    // only the index, so that face draws it as its own; a letter with no bound face draws nothing.
    if (shaped.FaceOf != 0) {
      const auto face = FacesByLetter_.find(shaped.FaceOf);
      if (face != FacesByLetter_.end())
        face->second->DrawGlyph(target, clip, x, baseline, {shaped.Index}, colour);
      return;
    }
    auto found = IndexedGlyphs_.find(shaped.Index);
    if (found == IndexedGlyphs_.end())
      found = IndexedGlyphs_.emplace(shaped.Index, RasteriseIndex(shaped.Index)).first;
    Blit(target, clip, x, baseline, found->second, colour);
  }

 private:
  // The item's script letter names the face its glyphs come from, for drawing: the face that
  // shaped the script last is tried first, then the linked and the script's own faces.
  bool ShapeWithFallback(const Uniscribe& usp, const Utf16Text& text, std::u32string_view run,
                         const SCRIPT_ITEM& item, int end, bool rightToLeft,
                         std::vector<ShapedGlyph>& glyphs) const {
    // The item's first and last code points bound the text that the script letter is taken from.
    const std::size_t first = text.CodePoint[static_cast<std::size_t>(item.iCharPos)];
    const std::size_t last = text.CodePoint[static_cast<std::size_t>(end - 1)];
    const char32_t letter = ScriptLetter(run.substr(first, last + 1 - first));
    if (letter == 0) return false;  // 0 names the font's own face
    const auto known = FacesByLetter_.find(letter);
    const GdiFont* bound = known != FacesByLetter_.end() ? known->second : nullptr;
    std::vector<const GdiFont*> candidates;
    // When the letter already has a face, only that face is tried, so every glyph shaped for the
    // letter comes from one face.
    if (bound) {
      candidates.push_back(bound);  // its glyphs already drawn stay from that face
    } else {
      // Otherwise the face that last served this letter's script goes first, and letters of no
      // script share the key -1; then come the linked faces and the script's own faces, skipping
      // names that are not installed.
      const auto chosen = FallbackByScript_.find(FallbackScriptOf(letter));
      if (chosen != FallbackByScript_.end()) candidates.push_back(chosen->second);
      for (const std::wstring& name : FallbackFaces(FontLinks(), letter)) {
        if (const GdiFont* face = FallbackNamed(name)) candidates.push_back(face);
      }
    }
    for (const GdiFont* face : candidates) {
      // This font is skipped, because its own attempt has already failed.
      if (face == this || !face->ShapeItem(usp, text, item, end, rightToLeft, letter, glyphs))
        continue;
      // emplace keeps any existing binding, while the script's entry is overwritten so that the
      // next letter of that script tries this face first.
      FacesByLetter_.emplace(letter, face);
      FallbackByScript_[FallbackScriptOf(letter)] = face;
      return true;
    }
    return false;
  }

  const std::wstring& FontLinks() const {
    // Read once, even when the result is empty; the face looked up is the one GDI actually
    // selected into Dc_, which may differ from the description's face.
    if (!LinksRead_) {
      LinksRead_ = true;
      wchar_t face[LF_FACESIZE] = {};
      if (GetTextFaceW(Dc_, LF_FACESIZE, face) > 0) Links_ = FontLinksOf(face);
    }
    return Links_;
  }

  // The installed face of that name in this font's size and style; null when not installed.
  const GdiFont* FallbackNamed(const std::wstring& name) const {
    auto found = Fallbacks_.find(name);
    // A name that is not installed is cached as null, so the font list is not queried for it
    // again.
    if (found == Fallbacks_.end()) {
      std::unique_ptr<GdiFont> face;
      if (IsInstalled(name)) {
        // Keeps this font's size, weight and style, with DEFAULT_CHARSET in place of its character
        // set.
        FontDescription description = Description_;
        description.Face = Narrow(name);
        description.Charset = DEFAULT_CHARSET;
        face = std::make_unique<GdiFont>(description);
      }
      found = Fallbacks_.emplace(name, std::move(face)).first;
    }
    return found->second.get();
  }

  bool ShapeItem(const Uniscribe& usp, const Utf16Text& text, const SCRIPT_ITEM& item, int end,
                 bool rightToLeft, char32_t faceOf, std::vector<ShapedGlyph>& glyphs) const {
    const int count = end - item.iCharPos;
    const wchar_t* chars = text.Units.data() + item.iCharPos;
    SCRIPT_ANALYSIS analysis = item.a;
    // fRTL follows the run's direction, not the item's own level.
    analysis.fRTL = rightToLeft;
    std::vector<WORD> indices, logClust(static_cast<std::size_t>(count));
    std::vector<SCRIPT_VISATTR> attributes;
    int glyphCount = 0;
    HRESULT result = E_OUTOFMEMORY;
    // result starts as E_OUTOFMEMORY so the loop runs at least once; room doubles while the glyph
    // buffer is too small, from count * 3 / 2 + 16 up to count * 8 + 64. For 10 units the tries
    // are 31, 62 and 124; a fourth try would be 248, past the limit of 144.
    for (int room = count * 3 / 2 + 16; result == E_OUTOFMEMORY && room <= count * 8 + 64;
         room *= 2) {
      indices.assign(static_cast<std::size_t>(room), 0);
      attributes.assign(static_cast<std::size_t>(room), SCRIPT_VISATTR{});
      result = usp.Shape(Dc_, &Cache_, chars, count, room, &analysis, indices.data(),
                         logClust.data(), attributes.data(), &glyphCount);
    }
    if (FAILED(result) || glyphCount <= 0) return false;
    // A letter the font lacks (glyph 0, the missing-glyph box) leaves the text to the
    // character layout, whose drawing finds a face that has it.
    if (std::find(indices.begin(), indices.begin() + glyphCount, 0) != indices.begin() + glyphCount)
      return false;
    std::vector<int> advances(static_cast<std::size_t>(glyphCount));
    std::vector<GOFFSET> offsets(static_cast<std::size_t>(glyphCount));
    ABC abc{};
    if (FAILED(usp.Place(Dc_, &Cache_, indices.data(), glyphCount, attributes.data(), &analysis,
                         advances.data(), offsets.data(), &abc)))
      return false;
    // Each glyph is tagged with the code point its cluster starts at.
    const std::vector<std::uint32_t> clusters = GlyphClusters(
        logClust, text.CodePoint, static_cast<std::size_t>(item.iCharPos), glyphCount, rightToLeft);
    for (std::size_t g = 0; g < static_cast<std::size_t>(glyphCount); ++g) {
      // faceOf records which face the index belongs to; the vertical offset is stored with its
      // sign flipped.
      glyphs.push_back({indices[g], clusters[g], faceOf, advances[g],
                        static_cast<int>(offsets[g].du), -static_cast<int>(offsets[g].dv)});
    }
    return true;
  }

  static void Blit(PixelView target, const TRect& clip, int x, int baseline, const Glyph& glyph,
                   std::uint32_t colour) {
    // Draws only the part of the glyph's box inside both the clip and the target. The box starts
    // at (x + Left, baseline - Top): with Left 1, Top 9, Width 5 and Height 12 at x 10 and
    // baseline 20, it covers columns 11 to 15 and rows 11 to 22.
    const TRect area =
        IntersectRect(IntersectRect(clip, {0, 0, target.Width, target.Height}),
                      Bounds(x + glyph.Left, baseline - glyph.Top, glyph.Width, glyph.Height));
    for (int y = area.Top; y < area.Bottom; ++y) {
      const std::uint8_t* coverage =
          glyph.Coverage.data() +
          static_cast<std::size_t>(y - (baseline - glyph.Top)) * glyph.Width;
      std::uint32_t* row = target.Row(y);
      for (int px = area.Left; px < area.Right; ++px) {
        const int alpha = coverage[px - (x + glyph.Left)];
        // Zero coverage leaves the target pixel untouched.
        if (alpha) row[px] = Blend(row[px], colour, alpha);
      }
    }
  }

 private:
  static std::uint32_t Blend(std::uint32_t under, std::uint32_t over, int alpha) {
    std::uint32_t out = 0;
    // Blends blue, green and red separately with rounding and leaves the top byte zero: 255 over 0
    // at alpha 128 gives (255 * 128 + 127) / 255 = 128.
    for (int shift = 0; shift <= 16; shift += 8) {
      const int a = static_cast<int>((under >> shift) & 0xFF);
      const int b = static_cast<int>((over >> shift) & 0xFF);
      out |= static_cast<std::uint32_t>((a * (255 - alpha) + b * alpha + 127) / 255) << shift;
    }
    return out;
  }

  void ComputeMetrics() {
    TEXTMETRICW text{};
    GetTextMetricsW(Dc_, &text);
    FontMetrics& m = Metrics_;
    // The underline and strike-out values start as estimates from ascent and descent, and they
    // stand for a font without outline metrics.
    m.Ascent = text.tmAscent;
    m.Descent = text.tmDescent;
    m.AverageCharWidth = text.tmAveCharWidth;
    m.Underline = Description_.Underline;
    m.StrikeOut = Description_.StrikeOut;
    m.UnderlineThickness = 1;
    m.UnderlineOffset = std::max(1, m.Descent / 2);
    m.StrikeOutThickness = 1;
    m.StrikeOutOffset = -m.Ascent / 3;
    // A first call with no buffer returns the size that the outline metrics need.
    const UINT size = GetOutlineTextMetricsW(Dc_, 0, nullptr);
    if (size == 0) return;  // a raster font: the estimates above stand
    std::vector<std::uint8_t> buffer(size);
    auto* outline = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
    if (!GetOutlineTextMetricsW(Dc_, size, outline)) return;
    m.UnderlineThickness = std::max(1, static_cast<int>(outline->otmsUnderscoreSize));
    // otmsUnderscorePosition is negative below the baseline, so it is negated and then clamped to
    // keep the line inside the descent: descent 4, thickness 1 and position -6 give an offset of
    // 3.
    m.UnderlineOffset = std::clamp(-outline->otmsUnderscorePosition, 1,
                                   std::max(1, m.Descent - m.UnderlineThickness));
    m.StrikeOutThickness = std::max(1, static_cast<int>(outline->otmsStrikeoutSize));
    // The strike-out line sits above the baseline, so its offset is negative.
    m.StrikeOutOffset = -outline->otmsStrikeoutPosition;
  }

  // One reusable 32-bit DIB section, large enough for any glyph of the font with room for
  // overhangs on every side.
  void EnsureCanvas() const {
    if (Canvas_) return;
    // The canvas is four times the font's Height() wide and three times high, at least 8 pixels
    // each way. RasteriseRun puts the origin one Height() in from the left and one down from the
    // top, which leaves three heights to the right and two below.
    const int cell = Metrics_.Height();
    CanvasWidth_ = std::max(8, 4 * cell);
    CanvasHeight_ = std::max(8, 3 * cell);
    const BITMAPINFO info = TopDownInfo(CanvasWidth_, CanvasHeight_);
    void* bits = nullptr;
    CanvasDc_ = CreateCompatibleDC(nullptr);
    Canvas_ = CreateDIBSection(CanvasDc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    CanvasBits_ = static_cast<std::uint32_t*>(bits);
    // When the DIB section cannot be made, Canvas_ stays null and every rasterised glyph comes out
    // empty.
    if (!Canvas_) return;
    PreviousCanvas_ = SelectObject(CanvasDc_, Canvas_);
    // Uses the same font as Dc_, drawn white on a transparent background with the pen on the
    // baseline, so that the y passed to ExtTextOutW is the baseline.
    SelectObject(CanvasDc_, Font_ ? Font_ : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(CanvasDc_, TRANSPARENT);
    SetTextColor(CanvasDc_, RGB(255, 255, 255));
    SetTextAlign(CanvasDc_, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
  }

  Glyph Rasterise(char32_t c) const {
    const std::wstring text = Utf16Of(c);
    return RasteriseRun(text.data(), static_cast<UINT>(text.size()), 0);
  }

  Glyph RasteriseIndex(std::uint32_t index) const {
    // With ETO_GLYPH_INDEX, the single wchar_t is read as a glyph index, not as a character.
    const wchar_t glyph = static_cast<wchar_t>(index);
    return RasteriseRun(&glyph, 1, ETO_GLYPH_INDEX);
  }

  // White text on black: the red channel is the coverage.
  Glyph RasteriseRun(const wchar_t* text, UINT length, UINT options) const {
    Glyph glyph;
    EnsureCanvas();
    if (!Canvas_) return glyph;
    // GDI may batch drawing into a DIB section, so it is flushed before the bits are cleared and
    // again before they are read.
    GdiFlush();
    std::memset(CanvasBits_, 0, static_cast<std::size_t>(CanvasWidth_) * CanvasHeight_ * 4);
    // With a Height() of 16, the canvas is 64 by 48 and the origin is (16, 16); ink spanning
    // columns 17 to 23 and rows 5 to 16 gives Left 1, Top 11, Width 7 and Height 12.
    const int originX = CanvasWidth_ / 4;
    const int baseline = Metrics_.Height();
    ExtTextOutW(CanvasDc_, originX, baseline, options, nullptr, text, length, nullptr);
    GdiFlush();
    TRect ink;
    // The whole canvas is scanned, and the bounding box of the lit pixels becomes the glyph.
    for (int y = 0; y < CanvasHeight_; ++y) {
      for (int x = 0; x < CanvasWidth_; ++x) {
        if (CoverageAt(x, y)) ink = UnionRect(ink, {x, y, x + 1, y + 1});
      }
    }
    // A glyph with no ink, such as a space, has zero size and draws nothing.
    if (ink.IsEmpty()) return glyph;
    glyph.Left = ink.Left - originX;
    glyph.Top = baseline - ink.Top;
    glyph.Width = ink.Width();
    glyph.Height = ink.Height();
    glyph.Coverage.reserve(static_cast<std::size_t>(glyph.Width) * glyph.Height);
    for (int y = ink.Top; y < ink.Bottom; ++y) {
      for (int x = ink.Left; x < ink.Right; ++x) glyph.Coverage.push_back(CoverageAt(x, y));
    }
    return glyph;
  }

  std::uint8_t CoverageAt(int x, int y) const {
    // Bits 16 to 23 of a pixel hold its red channel.
    return static_cast<std::uint8_t>(
        (CanvasBits_[static_cast<std::size_t>(y) * CanvasWidth_ + x] >> 16) & 0xFF);
  }

  const Glyph& GlyphOf(char32_t c) const {
    auto found = Glyphs_.find(c);
    // The returned reference stays valid, because unordered_map keeps references to its elements
    // through rehashing.
    if (found != Glyphs_.end()) return found->second;
    return Glyphs_[c] = Rasterise(c);
  }

  FontDescription Description_;
  // Null when creation failed, in which case the stock GUI font is used instead.
  HFONT Font_ = nullptr;
  HDC Dc_ = nullptr;
  HGDIOBJ Previous_ = nullptr;
  FontMetrics Metrics_;
  // Made on the first glyph drawn.
  mutable HDC CanvasDc_ = nullptr;
  mutable HBITMAP Canvas_ = nullptr;
  mutable HGDIOBJ PreviousCanvas_ = nullptr;
  mutable std::uint32_t* CanvasBits_ = nullptr;
  mutable int CanvasWidth_ = 0;
  mutable int CanvasHeight_ = 0;
  mutable std::unordered_map<char32_t, int> Advances_;
  mutable std::unordered_map<char32_t, Glyph> Glyphs_;
  mutable std::unordered_map<std::uint32_t, Glyph> IndexedGlyphs_;
  // Filled by ScriptShape and ScriptPlace and freed in the destructor.
  mutable SCRIPT_CACHE Cache_ = nullptr;
  // Faces for the scripts this one lacks, made on the first item that needs them.
  mutable bool LinksRead_ = false;
  mutable std::wstring Links_;
  // Owns every fallback face by name, null where the face is not installed; the two maps below
  // point into it, so their pointers live as long as this font.
  mutable std::map<std::wstring, std::unique_ptr<GdiFont>> Fallbacks_;
  mutable std::map<int, const GdiFont*> FallbackByScript_;
  mutable std::unordered_map<char32_t, const GdiFont*> FacesByLetter_;
};

// Keeps the first family the font list gives.
int CALLBACK TakeFamilyName(const LOGFONTW* font, const TEXTMETRICW* /*metrics*/, DWORD /*type*/,
                            LPARAM found) {
  *reinterpret_cast<std::wstring*>(found) = font->lfFaceName;
  // Returning 0 stops the enumeration after the first family.
  return 0;
}

// Empty when the system has no family of that name.
std::wstring ListedFamily(HDC dc, const wchar_t* face) {
  LOGFONTW query{};
  // DEFAULT_CHARSET lists the family whatever character sets it covers.
  query.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(query.lfFaceName, face, LF_FACESIZE - 1);
  std::wstring found;
  EnumFontFamiliesExW(dc, &query, TakeFamilyName, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

bool IsInstalled(const std::wstring& face) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const std::wstring listed = ListedFamily(dc, face.c_str());
  DeleteDC(dc);
  // Installed only when the listed family matches the name ignoring case; a name listed under
  // another family does not count.
  return !listed.empty() && _wcsicmp(listed.c_str(), face.c_str()) == 0;
}

std::wstring MappedFace(HDC dc, const LOGFONTW& logFont) {
  // Finds the face GDI would really use for the description, by selecting the font and reading the
  // face back.
  const HFONT font = CreateFontIndirectW(&logFont);
  if (!font) return {};
  const HGDIOBJ previous = SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  const bool named = GetTextFaceW(dc, LF_FACESIZE, face) > 0;
  SelectObject(dc, previous);
  DeleteObject(font);
  return named ? face : L"";
}

}  // namespace

std::unique_ptr<PlatformFont> CreateGdiFont(const FontDescription& description) {
  return std::make_unique<GdiFont>(description);
}

std::string GdiFontFamily(const FontDescription& description) {
  const LOGFONTW logFont = LogFontOf(description);
  const HDC dc = CreateCompatibleDC(nullptr);
  // A named face gives the family that the font list returns for it; a default face, or a name the
  // list lacks, falls back to the face GDI maps the description to.
  std::wstring family = logFont.lfFaceName[0] != 0 ? ListedFamily(dc, logFont.lfFaceName) : L"";
  if (family.empty()) family = MappedFace(dc, logFont);
  DeleteDC(dc);
  return Narrow(family);
}
