#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Font.h"
#include "profile/ProfileText.h"

// "B", "I", "U", "S" for the styles present, in that order.
std::string FontStylesToString(TFontStyles styles);
// Any text: each of the letters B, I, U, S (either case) anywhere in it adds its style.
TFontStyles StringToFontStyles(const std::string& text);

// face,size,styles,pitch,colour,charset, e.g. "Times New Roman,14,B,0,clYellow,204".
std::string FontToString(const TFont& font);
// Applies the fields ("," or ";" between them) to font in order; the face name counts its
// characters as text of encoding does. A bad colour ends the parse with EConvertError, the
// fields before it applied. Either way the font notifies once, at the end.
void StringToFont(const std::string& text, TFont& font, TTextEncoding encoding = teAnsi);

// The fields of a font text as StringToFont takes them, each trimmed; a text that ends in a
// delimiter has no empty last field.
std::vector<std::string_view> SplitFontText(std::string_view text);

// The character-set identifiers ("ANSI_CHARSET", "RUSSIAN_CHARSET", ...) used where a font is
// stored with names; the font text above takes only numbers. Names compare without regard to
// ASCII case.
std::optional<std::string_view> CharsetToIdent(TFontCharset charset);
std::optional<TFontCharset> IdentToCharset(std::string_view ident);
