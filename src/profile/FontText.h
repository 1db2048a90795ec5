#pragma once

#include <string>

#include "graphics/Font.h"

// "B", "I", "U", "S" for the styles present, in that order.
std::string FontStylesToString(TFontStyles styles);
// Any text: each of the letters B, I, U, S (either case) anywhere in it adds its style.
TFontStyles StringToFontStyles(const std::string& text);

// face,size,styles,pitch,colour,charset, e.g. "Times New Roman,14,B,0,clYellow,204".
std::string FontToString(const TFont& font);
// Applies the fields ("," or ";" between them) to font in order. A bad colour ends the parse
// with EConvertError, the fields before it applied. Either way the font notifies once, at
// the end.
void StringToFont(const std::string& text, TFont& font);
