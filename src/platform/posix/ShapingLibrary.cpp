#include "platform/posix/ShapingLibrary.h"

#include <dlfcn.h>

namespace shaping {
namespace {

template <class Function>
bool Bind(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

bool BindAll(void* library, HarfBuzzApi& api) {
  return Bind(library, "hb_ft_font_create_referenced", api.ft_font_create_referenced) &&
         Bind(library, "hb_ft_font_set_load_flags", api.ft_font_set_load_flags) &&
         Bind(library, "hb_font_destroy", api.font_destroy) &&
         Bind(library, "hb_buffer_create", api.buffer_create) &&
         Bind(library, "hb_buffer_destroy", api.buffer_destroy) &&
         Bind(library, "hb_buffer_add_utf32", api.buffer_add_utf32) &&
         Bind(library, "hb_buffer_set_direction", api.buffer_set_direction) &&
         Bind(library, "hb_buffer_guess_segment_properties", api.buffer_guess_segment_properties) &&
         Bind(library, "hb_shape", api.shape) &&
         Bind(library, "hb_buffer_get_glyph_infos", api.buffer_get_glyph_infos) &&
         Bind(library, "hb_buffer_get_glyph_positions", api.buffer_get_glyph_positions);
}

bool BindAll(void* library, FriBidiApi& api) {
  return Bind(library, "fribidi_get_bidi_types", api.get_bidi_types) &&
         Bind(library, "fribidi_get_bracket_types", api.get_bracket_types) &&
         Bind(library, "fribidi_get_par_embedding_levels_ex", api.get_par_embedding_levels_ex);
}

template <class Api>
const Api* Load(const char* file) {
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  static Api api{};
  if (!BindAll(library, api)) {
    dlclose(library);
    return nullptr;
  }
  return &api;
}

}  // namespace

const HarfBuzzApi* LoadHarfBuzz() {
  static const HarfBuzzApi* const api = Load<HarfBuzzApi>("libharfbuzz.so.0");
  return api;
}

const FriBidiApi* LoadFriBidi() {
  static const FriBidiApi* const api = Load<FriBidiApi>("libfribidi.so.0");
  return api;
}

}  // namespace shaping
