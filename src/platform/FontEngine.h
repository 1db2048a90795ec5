#pragma once

#include <memory>

#include "platform/PlatformFont.h"

// Makes a platform font: the face chosen by fontconfig (the character set's language as a
// hint), rasterised by FreeType, anti-aliased. Never fails for a face the system lacks:
// matching picks another one.
std::unique_ptr<PlatformFont> CreatePlatformFont(const FontDescription& description);

// The character height that a description with Height 0 gets.
inline constexpr int DefaultCharacterHeight = 12;
