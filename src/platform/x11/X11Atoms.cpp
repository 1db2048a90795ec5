/*
 * Fills every atom field of X11Atoms with a single XInternAtoms request instead of one round trip
 * per atom.
 */
#include "platform/x11/X11Atoms.h"

#include <array>
#include <utility>

bool X11Atoms::Intern(Display* display) {
  // Pairs each atom name with the field it fills; 27 must equal the number of rows, so adding an
  // atom means a field, a row and one more in the count.
  const std::array<std::pair<const char*, Atom*>, 27> table = {{
      {"WM_PROTOCOLS", &WM_PROTOCOLS},
      {"WM_DELETE_WINDOW", &WM_DELETE_WINDOW},
      {"WM_STATE", &WM_STATE},
      {"WM_CHANGE_STATE", &WM_CHANGE_STATE},
      {"UTF8_STRING", &UTF8_STRING},
      {"_MOTIF_WM_HINTS", &_MOTIF_WM_HINTS},
      {"_NET_WM_NAME", &_NET_WM_NAME},
      {"_NET_WM_ICON_NAME", &_NET_WM_ICON_NAME},
      {"_NET_WM_ICON", &_NET_WM_ICON},
      {"_NET_WM_PID", &_NET_WM_PID},
      {"_NET_WM_PING", &_NET_WM_PING},
      {"_NET_WM_STATE", &_NET_WM_STATE},
      {"_NET_WM_STATE_SKIP_TASKBAR", &_NET_WM_STATE_SKIP_TASKBAR},
      {"_NET_WM_STATE_HIDDEN", &_NET_WM_STATE_HIDDEN},
      {"_NET_WM_WINDOW_TYPE", &_NET_WM_WINDOW_TYPE},
      {"_NET_WM_WINDOW_TYPE_NORMAL", &_NET_WM_WINDOW_TYPE_NORMAL},
      {"_NET_WM_WINDOW_TYPE_DIALOG", &_NET_WM_WINDOW_TYPE_DIALOG},
      {"_NET_FRAME_EXTENTS", &_NET_FRAME_EXTENTS},
      {"_NET_REQUEST_FRAME_EXTENTS", &_NET_REQUEST_FRAME_EXTENTS},
      {"_NET_ACTIVE_WINDOW", &_NET_ACTIVE_WINDOW},
      {"_NET_STARTUP_ID", &_NET_STARTUP_ID},
      {"_NET_STARTUP_INFO_BEGIN", &_NET_STARTUP_INFO_BEGIN},
      {"_NET_STARTUP_INFO", &_NET_STARTUP_INFO},
      {"_NET_WORKAREA", &_NET_WORKAREA},
      {"_NET_CURRENT_DESKTOP", &_NET_CURRENT_DESKTOP},
      {"_NET_WM_USER_TIME", &_NET_WM_USER_TIME},
      {"_AUTORUN_INSTANCE", &_AUTORUN_INSTANCE},
  }};
  std::array<char*, table.size()> names{};
  std::array<Atom, table.size()> atoms{};
  // XInternAtoms takes char pointers that are not const, so the literals need the cast.
  for (std::size_t i = 0; i < table.size(); ++i) names[i] = const_cast<char*>(table[i].first);
  // False makes the server create any atom not yet present; on failure nothing is assigned, and
  // every field keeps its earlier value.
  if (!XInternAtoms(display, names.data(), static_cast<int>(names.size()), False, atoms.data()))
    return false;
  for (std::size_t i = 0; i < table.size(); ++i) *table[i].second = atoms[i];
  return true;
}
