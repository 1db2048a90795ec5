/*
 * Utf8SequenceLength checks the lead byte's range and that enough continuation bytes follow, and
 * it rejects overlong forms, surrogates and values past U+10FFFF. Utf8PrefixWithinUnits walks the
 * text in those sequences and stops before the one that would pass the unit budget.
 */
#include "base/Utf8.h"

#include <algorithm>

std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  unsigned minimum = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  // Keeps the lead byte's payload bits: a mask of 0x1F for two bytes, 0x0F for three and 0x07 for
  // four.
  unsigned code = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

std::size_t Utf8PrefixWithinUnits(std::string_view text, std::size_t units) {
  if (text.size() <= units) return text.size();  // no character takes more units than bytes
  std::size_t end = 0;
  for (std::size_t used = 0; end < text.size();) {
    // A byte that starts no valid sequence moves the walk on by one and costs one unit.
    const std::size_t length = std::max<std::size_t>(Utf8SequenceLength(text, end), 1);
    used += length == 4 ? 2 : 1;
    if (used > units) break;
    end += length;
  }
  return end;
}
