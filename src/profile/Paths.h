#pragma once

#include <string>
#include <string_view>

// Tells whether a byte starts a double-byte character in the code page at hand; none for a
// single-byte code page.
using TLeadByteTest = bool (*)(unsigned char byte);

// The Windows rules: the path up to and including its last "\", "/" or ":", empty when it has
// none. A trailing byte of a double-byte character is never taken for either.
std::string WinExtractFilePath(std::string_view path, TLeadByteTest isLeadByte = nullptr);
// The Windows rules: empty stays empty; a text ending in ":", "\" or "/" stays; a lone drive
// letter gets ":\"; anything else gets "\".
std::string WinNormalDir(std::string_view dir, TLeadByteTest isLeadByte = nullptr);

// The POSIX rules: "/" and "\" both separate, there are no drive letters, and NormalDir
// appends "/".
std::string PosixExtractFilePath(std::string_view path);
std::string PosixNormalDir(std::string_view dir);

// The rule set of the system the program runs on.
std::string ExtractFilePath(std::string_view path);
std::string NormalDir(std::string_view dir);
