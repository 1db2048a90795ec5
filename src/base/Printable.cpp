/*
 * Copies text byte by byte and replaces each control character with an escape; every other byte,
 * malformed UTF-8 included, passes unchanged.
 */
#include "base/Printable.h"

#include <cstdio>

void AppendUnicodeEscape(std::string& out, unsigned code) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04X", code & 0xFFFF);
  out += escape;
}

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      AppendUnicodeEscape(out, c);
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
      AppendUnicodeEscape(out, next);
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}
