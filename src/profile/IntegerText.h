#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The integer text of the menu file: spaces before the number, an optional sign for decimal,
// "$", "x", "X" or "0x" for hexadecimal (no sign), nothing after the digits. Hexadecimal
// takes up to 32 bits as a two's-complement pattern. Nothing when the text is no integer.
std::optional<std::int32_t> ParseInteger(std::string_view text);

std::int32_t ParseIntegerDef(std::string_view text, std::int32_t defaultValue);
