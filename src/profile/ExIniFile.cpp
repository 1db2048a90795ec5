/*
 * Adds typed reads of colour and font keys on top of ReadString, so that a bad value ends in a
 * fallback rather than an exception.
 */
#include "profile/ExIniFile.h"

#include "base/Exception.h"
#include "profile/ColorText.h"
#include "profile/FontText.h"

TColor TExIniFile::ReadColor(const std::string& section, const std::string& key,
                             TColor defaultValue) const {
  try {
    // The default is passed in as its own text, so a missing key parses straight back to the
    // default. Only a present but unreadable value reaches the catch.
    return StrToColor(ReadString(section, key, ColorToStr(defaultValue)));
  } catch (const EConvertError&) {
    return defaultValue;
  }
}

TFont& TExIniFile::ReadFont(const std::string& section, const std::string& key, TFont& font) const {
  try {
    const std::string text = ReadString(section, key, FontToString(font));
    // A bad colour field throws after the earlier fields are applied. StringToFont has already
    // notified before rethrowing, and the font is returned as it stands.
    StringToFont(text, font, Encoding());
  } catch (const EConvertError&) {
    // The font keeps what was applied before the bad field.
  }
  return font;
}
