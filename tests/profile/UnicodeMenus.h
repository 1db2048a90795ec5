#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "profile/ProfileText.h"

// One text as the two kinds of Unicode menu file, each with its byte order mark, and as the
// UTF-8 that reads return.
inline std::string Utf16LeFile(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

inline std::string Utf8Of(std::u16string_view text) {
  return DecodeProfileBytes(Utf16LeFile(text)).Text;
}

inline std::string Utf8File(std::u16string_view text) {
  return "\xEF\xBB\xBF" + Utf8Of(text);
}

// Texts around a cut at limit characters, counted as the desktop's wide calls count them
// (UTF-16 code units), and how many units of each a cut keeps.
struct UnicodeCutRow {
  const char* name;
  std::u16string text;
  std::size_t keptUnits;
};

inline std::vector<UnicodeCutRow> UnicodeCutRows(std::size_t limit) {
  const std::u16string emoji = u"\U0001F600";  // two units
  return {
      {"Cyrillic letters up to the limit stay whole", std::u16string(limit, u'\u0416'), limit},
      {"the letter past the limit goes", std::u16string(limit + 1, u'\u0416'), limit},
      {"three-byte characters", std::u16string(limit + 9, u'\u4E2D'), limit},
      {"a two-unit character ending at the limit", std::u16string(limit - 2, u'a') + emoji, limit},
      {"a two-unit character is never split", std::u16string(limit - 1, u'a') + emoji, limit - 1},
  };
}
