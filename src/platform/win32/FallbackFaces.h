// Which faces may draw a script item that a menu's own face cannot: the desktop's own choice.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The faces a font-link list names: its entries are "FILE,Face" or "FILE,Face,scaling",
// separated by nulls; an entry with only a file names no face.
std::vector<std::wstring> FontLinkFaces(std::wstring_view links);

// The script a character belongs to, as a key for the fallback chosen for it; -1 for a
// character of no script with faces of its own (Latin, digits, punctuation).
int FallbackScriptOf(char32_t c);

// The character of an item that tells its script: the first with a script of its own, else
// the first beyond ASCII, else the first.
char32_t ScriptLetter(std::u32string_view item);

// The faces to try, in order, for an item whose script letter is given: the face's linked
// faces first, then the faces that ship with the system for that script (and the free faces
// Linux desktops offer for it), each once.
std::vector<std::wstring> FallbackFaces(std::wstring_view links, char32_t letter);
