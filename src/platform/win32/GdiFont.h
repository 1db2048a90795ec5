#pragma once

#include <memory>

#include "platform/PlatformFont.h"

// A font of the system's own engine: GDI picks the face (its substitutes included), tells
// the metrics, and draws each glyph anti-aliased onto a small DIB section, whose coverage
// is then blended into our pixels.
std::unique_ptr<PlatformFont> CreateGdiFont(const FontDescription& description);
