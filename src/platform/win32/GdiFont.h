#pragma once

#include <memory>
#include <string>

#include "platform/PlatformFont.h"

// A font of the system's own engine: GDI picks the face (its substitutes included), tells
// the metrics, and draws each glyph anti-aliased onto a small DIB section, whose coverage
// is then blended into our pixels.
std::unique_ptr<PlatformFont> CreateGdiFont(const FontDescription& description);

// The family GDI gives a description: the face as the system's font list names it when the
// system has that family, else the face its font mapper chooses instead.
std::string GdiFontFamily(const FontDescription& description);
