#pragma once

#include <memory>
#include <string>

#include "platform/PlatformFont.h"

namespace posix {

// Makes a platform font: the face chosen by fontconfig (the character set's language as a
// hint), rasterised by FreeType, anti-aliased. Never fails for a face the system lacks:
// matching picks another one.
std::unique_ptr<PlatformFont> CreateFreeTypeFont(const FontDescription& description);

// Reads the font configuration and its caches, which the first font would otherwise wait
// for; safe to run on another thread while the program starts.
void WarmUpFontEngine();

// The family of the face that a description gets (its name as installed).
std::string MatchedFamily(const FontDescription& description);

// The character height that a description with Height 0 gets.
inline constexpr int DefaultCharacterHeight = 12;

}  // namespace posix
