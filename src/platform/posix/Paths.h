#pragma once

#include <string>
#include <string_view>

// The path a menu names, as the file system has it. "\" is a directory separator. When the
// path does not exist as written, each component that does not exist as written is matched
// without regard to ASCII case, so menus and discs made on Windows work ("MENU.SFA",
// "Setup\SETUP.EXE"). Where several names differ only in case, the first in byte order wins
// ("DATA" before "Data" before "data"); a component that must hold further components only
// matches a directory. When no match exists, the path as written (with "/") is returned.
std::string ResolvePath(std::string_view path);

// Makes the resolved path the process's current directory; false when it cannot.
bool SetCurrentDir(std::string_view path);
