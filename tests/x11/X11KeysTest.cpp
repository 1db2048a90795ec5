/*
 * Checks three translations of X11 key input: key symbols to virtual-key codes, modifier masks to
 * a three-bit shift state, and key symbols to the character they type. Each test feeds fixed
 * inputs and compares exact results.
 */
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "platform/x11/X11Keys.h"

TEST(X11Keys, KeySymbolsBecomeVirtualKeys) {
  struct Case {
    KeySym Symbol;
    int Key;
  };
  const Case cases[] = {
      {XK_a, 'A'},          {XK_Z, 'Z'},
      {XK_0, '0'},          {XK_9, '9'},
      {XK_Return, 0x0D},    {XK_KP_Enter, 0x0D},
      {XK_Escape, 0x1B},    {XK_space, 0x20},
      {XK_Tab, 0x09},       {XK_ISO_Left_Tab, 0x09},
      {XK_BackSpace, 0x08}, {XK_Left, 0x25},
      {XK_Down, 0x28},      {XK_F1, 0x70},
      {XK_F4, 0x73},        {XK_Shift_R, 0x10},
      {XK_Control_L, 0x11}, {XK_Alt_L, 0x12},
      {XK_Delete, 0x2E},    {XK_Cyrillic_a, 0},
      {XK_dead_acute, 0},   {NoSymbol, 0},
  };
  // The symbol is printed in hex when a row fails. Both letter cases map to the upper-case letter,
  // keypad Enter maps to Return's code, and symbols with no mapping map to 0.
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyOf(c.Symbol), c.Key) << std::hex << c.Symbol;
}

TEST(X11Keys, ModifierStateBecomesShiftBits) {
  EXPECT_EQ(ShiftStateOf(0), 0u);
  EXPECT_EQ(ShiftStateOf(ShiftMask), 1u);
  EXPECT_EQ(ShiftStateOf(Mod1Mask), 2u);
  EXPECT_EQ(ShiftStateOf(ControlMask), 4u);
  // Lock and Mod2 add no bit: only Shift, Mod1 and Control count, so 1 | 2 | 4 gives 7.
  EXPECT_EQ(ShiftStateOf(ShiftMask | ControlMask | Mod1Mask | LockMask | Mod2Mask), 7u);
}

TEST(X11Keys, OnlyPrintableSymbolsTypeACharacter) {
  EXPECT_EQ(CharacterOf(XK_a), U'a');
  EXPECT_EQ(CharacterOf(XK_eacute), U'\u00E9');
  EXPECT_EQ(CharacterOf(0x1000439), U'\u0439');  // a Unicode key symbol
  EXPECT_EQ(CharacterOf(XK_Return), 0u);
  EXPECT_EQ(CharacterOf(XK_Escape), 0u);
  EXPECT_EQ(CharacterOf(XK_Left), 0u);
  // Dead keys and control keys type nothing and give 0, while Latin-1 and Unicode key symbols give
  // their code point.
  EXPECT_EQ(CharacterOf(XK_dead_acute), 0u);
}
