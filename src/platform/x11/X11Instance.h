#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

#include "platform/x11/X11Atoms.h"

// The window of the one launcher of a menu folder, as another start of the launcher finds
// and activates it: nothing but "show yourself" crosses between the two processes.

// Marks window as the launcher of the folder called name (InstanceName).
void MarkInstanceWindow(Display* display, const X11Atoms& atoms, ::Window window,
                        const std::string& name);

// The window a lock's holder published (its id in decimal), when it still exists and carries
// the mark of name: an id alone could by now name some other program's window.
std::optional<::Window> FindInstanceWindow(Display* display, const X11Atoms& atoms,
                                           const std::string& published, const std::string& name);

// The user-time stamp of a start-up notification id ("..._TIME1234"); nothing when it has none.
std::optional<unsigned long> StartupTime(const std::string& startupId);

// Brings another program's window to the front the way the desktop expects a newly started
// program to: through the window manager, as an application's request stamped with the time
// of the start (the start-up id's, else the server's now); without a window manager (the
// window was never framed) it is raised and given the focus directly.
void ActivateInstanceWindow(Display* display, const X11Atoms& atoms, ::Window window,
                            const std::string& startupId);
