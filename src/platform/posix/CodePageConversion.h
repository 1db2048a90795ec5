#pragma once

#include <string>
#include <string_view>

namespace posix {

// Code-page conversion by iconv, and the code page of the process's locale.

// Bytes in a code page to code points; a double-byte character is decoded whole, an
// undecodable byte (or a lead byte at the end) gives U+FFFD.
std::u32string DecodeText(std::string_view text, int codePage);
// Code points to bytes in a code page; characters it cannot hold become "?".
std::string EncodeText(std::u32string_view text, int codePage);

// The code page of the locale in LC_ALL, LC_CTYPE or LANG, read once.
int LocaleCodePage();

// The capital or small form of a letter of any script; any other character is its own.
char32_t UnicodeUpper(char32_t c);
char32_t UnicodeLower(char32_t c);

// Whether byte alone is the unfinished start of a character of a double-byte code page.
bool IsLeadByte(unsigned char byte, int codePage);

}  // namespace posix
