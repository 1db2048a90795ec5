#pragma once

#include <X11/Xlib.h>

// The atoms the backend names, interned in one round trip when the display opens.
struct X11Atoms {
  Atom WM_PROTOCOLS = None;
  Atom WM_DELETE_WINDOW = None;
  Atom WM_STATE = None;
  Atom WM_CHANGE_STATE = None;
  Atom UTF8_STRING = None;
  Atom _MOTIF_WM_HINTS = None;
  Atom _NET_WM_NAME = None;
  Atom _NET_WM_ICON_NAME = None;
  Atom _NET_WM_ICON = None;
  Atom _NET_WM_PID = None;
  Atom _NET_WM_PING = None;
  Atom _NET_WM_STATE = None;
  Atom _NET_WM_STATE_SKIP_TASKBAR = None;
  Atom _NET_WM_STATE_HIDDEN = None;
  Atom _NET_WM_WINDOW_TYPE = None;
  Atom _NET_WM_WINDOW_TYPE_NORMAL = None;
  Atom _NET_WM_WINDOW_TYPE_DIALOG = None;
  Atom _NET_FRAME_EXTENTS = None;
  Atom _NET_REQUEST_FRAME_EXTENTS = None;
  Atom _NET_ACTIVE_WINDOW = None;
  Atom _NET_STARTUP_ID = None;
  Atom _NET_STARTUP_INFO_BEGIN = None;
  Atom _NET_STARTUP_INFO = None;
  Atom _NET_WORKAREA = None;
  Atom _NET_CURRENT_DESKTOP = None;
  Atom _NET_WM_USER_TIME = None;
  // Our own marker: the instance name of the menu folder a launcher's window shows.
  Atom _AUTORUN_INSTANCE = None;

  // Fills every field; false when the server refused.
  bool Intern(Display* display);
};
