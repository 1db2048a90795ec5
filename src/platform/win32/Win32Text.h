#pragma once

#include <string>
#include <string_view>

// 8-bit text and the system's UTF-16, converted by the system's own code pages.

// Bytes in a code page to UTF-16; an undecodable byte (or a lead byte at the end) gives
// U+FFFD, a double-byte character is decoded whole.
std::wstring WidenText(std::string_view text, int codePage);
// UTF-16 to bytes in a code page; a character the code page cannot hold gives "?".
std::string NarrowText(std::wstring_view text, int codePage);

std::u32string DecodeCodePage(std::string_view text, int codePage);
std::string EncodeCodePage(std::u32string_view text, int codePage);

// Text for and from the system's wide calls: the process's 8-bit text code page.
std::wstring Wide(std::string_view text);
std::string Narrow(std::wstring_view text);

// Paths for and from the system's wide calls: UTF-8, whatever the menu's text is in, so that
// every name the file system has survives the trip.
std::wstring WidePath(std::string_view path);
std::string NarrowPath(std::wstring_view path);
