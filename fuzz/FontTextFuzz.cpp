// Font texts as a menu gives them, in both encodings: each field applies, or a bad colour
// ends the parse with a conversion failure; the font tells of the change once either way. The
// text written for the font that results reads back to that same font (but for blanks at the
// end of a cut face name).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/Exception.h"
#include "profile/FontText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const TTextEncoding encoding : {teAnsi, teUtf8}) {
    TFont font;
    int changes = 0;
    font.OnChange = [&changes](TGraphicsObject*) { ++changes; };
    try {
      StringToFont(text, font, encoding);
    } catch (const EConvertError&) {
    }
    if (changes != 1) std::abort();

    // A face name cut at its length limit may end in blanks, which a read drops.
    std::string_view face = font.Name();
    while (!face.empty() && static_cast<unsigned char>(face.back()) <= 32) face.remove_suffix(1);
    font.SetName(std::string(face), encoding == teUtf8);
    const std::string written = FontToString(font);
    TFont readBack;
    StringToFont(written, readBack, encoding);
    if (FontToString(readBack) != written) std::abort();
  }
  return 0;
}
