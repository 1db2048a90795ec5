#pragma once

#include <X11/Xlib.h>

#include <string>

// Keys of the X keyboard in the desktop's virtual-key numbering, and the modifier bits.

// The virtual key of a key symbol of the keyboard's first group (the Latin one where a
// layout has several, so letters keep their keys on any layout); 0 for keys the program
// never asks about.
int VirtualKeyOf(KeySym symbol);

// ssShift, ssAlt and ssCtrl from an X event's modifier state.
unsigned ShiftStateOf(unsigned state);

// The printable character a key symbol types when no input method is there; 0 for none.
char32_t CharacterOf(KeySym symbol);

// The character a key press types by its key symbol alone (no dead keys, no compose).
std::u32string TypedWithoutMethod(XKeyEvent& key);
