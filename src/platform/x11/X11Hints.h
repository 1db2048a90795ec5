#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

#include "base/Geometry.h"
#include "platform/Platform.h"
#include "platform/x11/X11Atoms.h"

// The window-manager conventions (ICCCM, EWMH) the backend speaks, one request each.

// Class, protocols (close and ping), process id, client machine and input hints of a new
// top-level window.
void SetIdentity(Display* display, const X11Atoms& atoms, ::Window window,
                 const std::string& instance);

// Move and minimise for a normal window, move and close for a dialog; never resize or
// maximise. The window type tells a dialog from a normal window.
void SetDecorations(Display* display, const X11Atoms& atoms, ::Window window, WindowKind kind);

// Fixed size: the client size as both minimum and maximum, the position as the user's, the
// outer corner as the reference point.
void SetFixedSize(Display* display, ::Window window, TPoint position, TPoint clientSize);

// The time of the user's last action in the window; 0, set before it is mapped, asks that it
// be shown without the focus.
void SetUserTime(Display* display, const X11Atoms& atoms, ::Window window, long time);

// Off the task bar, set while the window is withdrawn (it is read when it is mapped).
void SetSkipTaskbar(Display* display, const X11Atoms& atoms, ::Window window);

// A text as both the UTF-8 property and the legacy one (Latin-1 or compound text).
void SetTextProperty(Display* display, ::Window window, Atom legacy, Atom utf8Name, Atom utf8Type,
                     const std::string& utf8);

void SetIconProperty(Display* display, const X11Atoms& atoms, ::Window window,
                     const IconPixels& icon);

// The frame the window manager put around the window; nothing when it has not said.
std::optional<FrameExtents> ReadFrameExtents(Display* display, const X11Atoms& atoms,
                                             ::Window window);

// Whether the window manager holds the window minimised (iconic).
bool ReadIconic(Display* display, const X11Atoms& atoms, ::Window window);

// A client message to the root window, as the window-manager conventions ask.
void SendToRoot(Display* display, ::Window window, Atom type, long a = 0, long b = 0, long c = 0,
                long d = 0);

// Ends the desktop's start-up notification of id (a launcher's busy cursor).
void CompleteStartup(Display* display, const X11Atoms& atoms, const std::string& id);
