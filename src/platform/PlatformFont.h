#pragma once

#include <cstdint>
#include <string>

// What selects a platform font: built from a font's shared data record on its first use.
struct FontDescription {
  int Height = 0;  // negative: character height; positive: cell height; 0: default height
  int Weight = 400;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  std::uint8_t Pitch = 0;  // 0 default, 1 variable, 2 fixed
  std::uint8_t Charset = 1;
  std::string Face;  // empty: the default face
};

// A font made by the platform's font engine; the engine's own class derives from it.
class PlatformFont {
 public:
  virtual ~PlatformFont() = default;
};
