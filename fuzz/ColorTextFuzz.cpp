// Colour texts: an identifier or an integer gives a colour, anything else a conversion
// failure. The text written for a colour reads back to it, and an identifier found means the
// colour of its row.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Exception.h"
#include "profile/ColorText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TColor color;
  try {
    color = StrToColor(text);
  } catch (const EConvertError&) {
    if (IdentToColor(text)) std::abort();
    return 0;
  }
  if (const auto ident = IdentToColor(text); ident && *ident != color) std::abort();
  if (StrToColor(ColorToStr(color)) != color) std::abort();
  if (const auto ident = ColorToIdent(color); ident && IdentToColor(*ident) != color) std::abort();
  return 0;
}
