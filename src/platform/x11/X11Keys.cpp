/*
 * Maps X key symbols to virtual-key numbers, an event's modifier state to ssShift, ssAlt and
 * ssCtrl bits, and key symbols to the character they type. Letters, digits and F1 to F24 are
 * mapped by arithmetic over their consecutive symbol ranges. The remaining keys go through a fixed
 * table searched in order, and anything else gives 0. TypedWithoutMethod supplies typed text when
 * no input context exists for a window.
 */
#include "platform/x11/X11Keys.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <array>
#include <utility>

#include "platform/Platform.h"

namespace {

// Virtual-key numbers for keys that Keys does not name; F2 to F24 follow VK_F1 one by one.
constexpr int VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24;
constexpr int VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70;

// Several symbols share one key: left and right Shift, Control and Alt, keypad Enter with Return,
// ISO_Left_Tab (Shift+Tab) with Tab, and ISO_Level3_Shift with Alt.
constexpr std::array<std::pair<KeySym, int>, 25> Named = {{
    {XK_BackSpace, Keys::VK_BACK},
    {XK_Tab, Keys::VK_TAB},
    {XK_ISO_Left_Tab, Keys::VK_TAB},
    {XK_Return, Keys::VK_RETURN},
    {XK_KP_Enter, Keys::VK_RETURN},
    {XK_Escape, Keys::VK_ESCAPE},
    {XK_space, Keys::VK_SPACE},
    {XK_Left, Keys::VK_LEFT},
    {XK_Up, Keys::VK_UP},
    {XK_Right, Keys::VK_RIGHT},
    {XK_Down, Keys::VK_DOWN},
    {XK_Shift_L, Keys::VK_SHIFT},
    {XK_Shift_R, Keys::VK_SHIFT},
    {XK_Control_L, Keys::VK_CONTROL},
    {XK_Control_R, Keys::VK_CONTROL},
    {XK_Alt_L, Keys::VK_MENU},
    {XK_Alt_R, Keys::VK_MENU},
    {XK_ISO_Level3_Shift, Keys::VK_MENU},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_End, VK_END},
    {XK_Home, VK_HOME},
    {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_KP_Space, Keys::VK_SPACE},
}};

}  // namespace

int VirtualKeyOf(KeySym symbol) {
  // Lower and upper case give the same key: XK_a and XK_A both give 'A' (0x41).
  if (symbol >= XK_a && symbol <= XK_z) return static_cast<int>('A' + (symbol - XK_a));
  if (symbol >= XK_A && symbol <= XK_Z) return static_cast<int>('A' + (symbol - XK_A));
  if (symbol >= XK_0 && symbol <= XK_9) return static_cast<int>('0' + (symbol - XK_0));
  // XK_F5 gives VK_F1 + 4 = 0x74.
  if (symbol >= XK_F1 && symbol <= XK_F24) return VK_F1 + static_cast<int>(symbol - XK_F1);
  for (const auto& [named, key] : Named) {
    if (named == symbol) return key;
  }
  return 0;
}

unsigned ShiftStateOf(unsigned state) {
  unsigned shift = 0;
  if (state & ShiftMask) shift |= ssShift;
  // Only Shift, Mod1 and Control are read; any other modifier bit adds nothing.
  if (state & Mod1Mask) shift |= ssAlt;
  if (state & ControlMask) shift |= ssCtrl;
  return shift;
}

// Latin-1 symbols are their own code points; Unicode symbols carry theirs above 0x1000000.
char32_t CharacterOf(KeySym symbol) {
  // Latin-1 symbols 0x20 to 0x7E and 0xA0 to 0xFF equal their code points; a Unicode symbol is
  // 0x1000000 plus its code point, so 0x10020AC gives U+20AC.
  if ((symbol >= 0x20 && symbol <= 0x7E) || (symbol >= 0xA0 && symbol <= 0xFF))
    return static_cast<char32_t>(symbol);
  if (symbol >= 0x1000100 && symbol <= 0x110FFFF) return static_cast<char32_t>(symbol - 0x1000000);
  return 0;
}

std::u32string TypedWithoutMethod(XKeyEvent& key) {
  KeySym symbol = NoSymbol;
  char ignored[8];
  // XLookupString gives the key symbol with the event's modifiers applied; its text output is
  // ignored, and no compose state is kept between calls.
  XLookupString(&key, ignored, sizeof ignored, &symbol, nullptr);
  const char32_t c = CharacterOf(symbol);
  return c ? std::u32string(1, c) : std::u32string();
}
