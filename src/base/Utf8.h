#pragma once

#include <cstddef>
#include <string_view>

// The length of the well-formed UTF-8 sequence at text[i], or 0 when none starts there.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);

// The bytes of the longest start of UTF-8 text that takes at most units UTF-16 code units, the
// measure of the desktop's wide calls: a character past U+FFFF takes two, any other character
// one, and so does a byte that is no part of a character. It never ends inside a character.
std::size_t Utf8PrefixWithinUnits(std::string_view text, std::size_t units);
