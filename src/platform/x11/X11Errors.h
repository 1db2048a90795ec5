#pragma once

#include <X11/Xlib.h>

#include <functional>

// X protocol errors never end the process (Xlib's default handler would): a request that
// meets a window already gone is harmless here. Where a request's failure matters, a trap
// tells whether it failed.
namespace X11ErrorTrap {

// Puts the recording handler in place; once per process, before the display opens.
void Install();

// Runs requests and waits for the server's verdict; true when none of them failed.
bool Succeeds(Display* display, const std::function<void()>& requests);

}  // namespace X11ErrorTrap
