/*
 * Binds the HarfBuzz and FriBidi functions this program calls, by name and at first use, into
 * tables of function pointers. Each BindAll overload fills one table, and LoadLibraryApi closes
 * the library again when a name is missing. Load keeps one static table per API type. LoadHarfBuzz
 * and LoadFriBidi cache its result, so each library is opened at most once and later callers share
 * the same table.
 */
#include "platform/posix/ShapingLibrary.h"

#include "platform/posix/SharedLibrary.h"

namespace shaping {
namespace {

using posix::BindSymbol;

// The && chain stops at the first missing name. Load then returns null, so a partly filled table
// is never handed out.
bool BindAll(void* library, HarfBuzzApi& api) {
  return BindSymbol(library, "hb_ft_font_create_referenced", api.ft_font_create_referenced) &&
         BindSymbol(library, "hb_ft_font_set_load_flags", api.ft_font_set_load_flags) &&
         BindSymbol(library, "hb_font_destroy", api.font_destroy) &&
         BindSymbol(library, "hb_buffer_create", api.buffer_create) &&
         BindSymbol(library, "hb_buffer_destroy", api.buffer_destroy) &&
         BindSymbol(library, "hb_buffer_add_utf32", api.buffer_add_utf32) &&
         BindSymbol(library, "hb_buffer_set_direction", api.buffer_set_direction) &&
         BindSymbol(library, "hb_buffer_guess_segment_properties",
                    api.buffer_guess_segment_properties) &&
         BindSymbol(library, "hb_shape", api.shape) &&
         BindSymbol(library, "hb_buffer_get_glyph_infos", api.buffer_get_glyph_infos) &&
         BindSymbol(library, "hb_buffer_get_glyph_positions", api.buffer_get_glyph_positions);
}

bool BindAll(void* library, FriBidiApi& api) {
  return BindSymbol(library, "fribidi_get_bidi_types", api.get_bidi_types) &&
         BindSymbol(library, "fribidi_get_bracket_types", api.get_bracket_types) &&
         BindSymbol(library, "fribidi_get_par_embedding_levels_ex",
                    api.get_par_embedding_levels_ex);
}

template <class Api>
const Api* Load(const char* file) {
  // Static so that the returned pointer stays valid for the process's life.
  static Api api{};
  return posix::LoadLibraryApi<Api>(file, api, BindAll) ? &api : nullptr;
}

}  // namespace

const HarfBuzzApi* LoadHarfBuzz() {
  // A function-local static: C++ initializes it once, even across threads, and later calls return
  // the same pointer. A null result is kept too, so a missing library is not tried again.
  static const HarfBuzzApi* const api = Load<HarfBuzzApi>("libharfbuzz.so.0");
  return api;
}

const FriBidiApi* LoadFriBidi() {
  static const FriBidiApi* const api = Load<FriBidiApi>("libfribidi.so.0");
  return api;
}

}  // namespace shaping
