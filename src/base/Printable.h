#pragma once

#include <string>
#include <string_view>

// Text for a terminal: control characters (C0, DEL and UTF-8's C1) are written as escapes
// ("\n", "\u001B"), so that a name or a menu value can neither move the cursor, set the title
// nor begin a line of its own.
std::string Printable(std::string_view text);

// Appends code as the escape "\uXXXX" (four hexadecimal digits), as JSON writes it.
void AppendUnicodeEscape(std::string& out, unsigned code);
