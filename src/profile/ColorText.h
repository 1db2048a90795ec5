#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Color.h"

// The colour identifiers ("clYellow", "clBtnFace", ...), compared without regard to ASCII case;
// the first of the table's rows that fits wins.
std::optional<std::string_view> ColorToIdent(TColor color);
std::optional<TColor> IdentToColor(std::string_view ident);
// Every identifier, in the table's order.
std::vector<std::string_view> ColorIdentNames();

// The identifier, else "$" and the 32-bit pattern as eight upper-case hexadecimal digits.
std::string ColorToStr(TColor color);
// An identifier or an integer text; EConvertError for anything else.
TColor StrToColor(const std::string& text);
