#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

// The system's shaping engine (HarfBuzz) and bidirectional algorithm (FriBidi), loaded the
// first time a text needs them: the launcher starts without them, and the portable file names
// neither. Only the entry points used here, declared from the libraries' stable public
// interfaces (no development header is needed to build).

namespace shaping {

struct HbFont;
struct HbBuffer;

struct HbGlyphInfo {
  std::uint32_t Codepoint;  // after shaping: the glyph index
  std::uint32_t Mask;
  std::uint32_t Cluster;
  std::uint32_t Private1;
  std::uint32_t Private2;
};

struct HbGlyphPosition {
  std::int32_t XAdvance;
  std::int32_t YAdvance;
  std::int32_t XOffset;
  std::int32_t YOffset;  // upwards positive
  std::uint32_t Private;
};

enum HbDirection : int { HbLeftToRight = 4, HbRightToLeft = 5 };

struct HarfBuzzApi {
  HbFont* (*ft_font_create_referenced)(FT_Face);
  void (*ft_font_set_load_flags)(HbFont*, int);
  void (*font_destroy)(HbFont*);
  HbBuffer* (*buffer_create)();
  void (*buffer_destroy)(HbBuffer*);
  void (*buffer_add_utf32)(HbBuffer*, const std::uint32_t*, int, unsigned, int);
  void (*buffer_set_direction)(HbBuffer*, int);
  void (*buffer_guess_segment_properties)(HbBuffer*);
  void (*shape)(HbFont*, HbBuffer*, const void*, unsigned);
  HbGlyphInfo* (*buffer_get_glyph_infos)(HbBuffer*, unsigned*);
  HbGlyphPosition* (*buffer_get_glyph_positions)(HbBuffer*, unsigned*);
};

// The library's types: a character's bidirectional class, its bracket pairing, a paragraph
// direction, a level.
using FriBidiType = std::uint32_t;
using FriBidiLevel = signed char;
// The paragraph direction that the first strong character decides (left to right without one).
inline constexpr FriBidiType FriBidiParagraphAuto = 0x40;

struct FriBidiApi {
  void (*get_bidi_types)(const std::uint32_t*, int, FriBidiType*);
  void (*get_bracket_types)(const std::uint32_t*, int, const FriBidiType*, FriBidiType*);
  FriBidiLevel (*get_par_embedding_levels_ex)(const FriBidiType*, const FriBidiType*, int,
                                              FriBidiType*, FriBidiLevel*);
};

// The loaded libraries, or null where the system has none (or one without these functions).
// Loaded once and kept for the process's life.
const HarfBuzzApi* LoadHarfBuzz();
const FriBidiApi* LoadFriBidi();

}  // namespace shaping
