#include "graphics/SysColors.h"

#include <array>

#include "graphics/Surface.h"

namespace {

// The classic 3-D desktop scheme of the late 1990s (silver faces, grey shadows, white
// highlights, navy title bars, teal desktop), the long-standing default of the desktop the
// menus were made for. Fixed rather than read from the user's theme: the launcher shows the
// same frames and greys on every machine.
constexpr std::array<TColor, 25> SystemColorTable{
    0xC0C0C0,  // 0 scroll bar
    0x808000,  // 1 desktop
    0x800000,  // 2 active title bar
    0x808080,  // 3 inactive title bar
    0xC0C0C0,  // 4 menu background
    0xFFFFFF,  // 5 window background
    0x000000,  // 6 window frame
    0x000000,  // 7 menu text
    0x000000,  // 8 window text
    0xFFFFFF,  // 9 title bar text
    0xC0C0C0,  // 10 active border
    0xC0C0C0,  // 11 inactive border
    0x808080,  // 12 workspace background
    0x800000,  // 13 selection background
    0xFFFFFF,  // 14 selection text
    0xC0C0C0,  // 15 button face
    0x808080,  // 16 button shadow
    0x808080,  // 17 disabled text
    0x000000,  // 18 button text
    0xC0C0C0,  // 19 inactive title bar text
    0xFFFFFF,  // 20 button highlight
    0x000000,  // 21 dark 3-D shadow
    0xC0C0C0,  // 22 3-D light
    0x000000,  // 23 tooltip text
    0xE1FFFF,  // 24 tooltip background
};

}  // namespace

TColor GetSysColor(int index) {
  if (index < 0 || index >= static_cast<int>(SystemColorTable.size())) return 0;
  return SystemColorTable[static_cast<std::size_t>(index)];
}

TColor ColorToRGB(TColor color) {
  if (color < 0) return GetSysColor(color & 0xFF);
  return color;
}

std::uint32_t PixelFromColor(TColor color) {
  const auto value = static_cast<std::uint32_t>(ColorToRGB(color));
  return PixelFromRgb(static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                      static_cast<std::uint8_t>(value >> 16));
}
