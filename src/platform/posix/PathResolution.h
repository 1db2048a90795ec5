#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace posix {

// The path a menu names, as the file system has it. "\" is a directory separator, and "."
// and "name/.." are taken out by the text alone, as on Windows. When the path does not exist
// as written, each component that does not exist as written is tried in UTF-8 (an 8-bit
// menu's names are in the system code page) and matched without regard to case, every
// script's letters folded, so menus and discs made on Windows work ("MENU.SFA",
// "Setup\SETUP.EXE", "ärger.bmp" for "ÄRGER.BMP"). Where several names differ only in case, the
// first in byte order wins ("DATA" before "Data" before "data"); a component that must hold
// further components only matches a directory. When no match exists, the path as written
// (with "/", "." and ".." taken out) is returned.
std::string ResolvePath(std::string_view path);

// While opened more often than closed, ResolvePath keeps the names of each folder it reads
// for a case-folding match, and reads no folder twice; the last close forgets them.
void OpenFolderListings();
void CloseFolderListings();
// How many times ResolvePath has read a folder's names.
std::size_t FolderListingReads();

// Makes the resolved path the process's current directory; false when it cannot.
bool SetCurrentDir(std::string_view path);

}  // namespace posix
