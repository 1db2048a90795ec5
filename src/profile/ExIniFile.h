#pragma once

#include "graphics/Color.h"
#include "graphics/Font.h"
#include "profile/IniFile.h"

// The menu file's reader: the profile reads plus colours and fonts in their text forms.
class TExIniFile : public TIniFile {
 public:
  using TIniFile::TIniFile;

  // An identifier or integer text; anything else (or a missing key) is the default.
  TColor ReadColor(const std::string& section, const std::string& key, TColor defaultValue) const;
  // Applies the key's font text to font; a bad field leaves the fields before it applied.
  TFont& ReadFont(const std::string& section, const std::string& key, TFont& font) const;
};
