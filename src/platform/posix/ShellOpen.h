#pragma once

#include <string_view>

// The desktop's "open" of a file, as a launcher needs it. A directory or a document goes to
// the desktop's opener (xdg-open, else gio open) as its single argument. An executable regular
// file is started itself, with `parameters` split by the Windows command-line rules as its
// arguments, in `directory` (its own directory when empty); an executable text file that the
// system cannot run goes to the opener instead. No shell is ever involved: the parameters
// are data for the program, never a command. Paths are resolved as ResolvePath does. Reports
// nothing to the user; true when the program or the opener was started.
bool ShellOpen(std::string_view file, std::string_view parameters, std::string_view directory);

// Whether the opener that ShellOpen would give the file to has a program for it, as the
// desktop's MIME database says: asked of xdg-mime where xdg-open is the opener, else of gio.
// False when there is no opener at all; true when the database gives no answer.
bool HasOpenHandler(std::string_view file);
