#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Geometry.h"
#include "platform/Accessible.h"
#include "platform/Platform.h"

// The accessibility bus's names for our tree: the numbers of roles and states, and the object
// paths that name the application, a window and a window's child.

namespace atspi {

// Role numbers of the protocol.
enum Role : std::uint32_t {
  RoleDialog = 16,
  RoleFrame = 23,
  RoleLabel = 29,
  RolePushButton = 43,
  RoleApplication = 75,
};

// State numbers: bit positions in the two 32-bit words of a state set.
enum State : unsigned {
  StateActive = 1,
  StateEnabled = 8,
  StateFocusable = 11,
  StateFocused = 12,
  StateModal = 16,
  StateSensitive = 24,
  StateShowing = 25,
  StateVisible = 30,
};
using StateSet = std::array<std::uint32_t, 2>;

// Coordinate systems a reader asks extents in.
enum Coordinates : std::uint32_t { CoordScreen = 0, CoordWindow = 1, CoordParent = 2 };

Role RoleOf(AccessibleRole role);
// The protocol's name for a role ("push button").
const char* RoleName(Role role);

// Where a window stands: on the screen, with the system's focus (without which no child is
// focused), taking input (not while a notice of its own is open).
struct WindowState {
  bool Showing = false;
  bool Active = false;
  bool Enabled = true;
};
StateSet WindowStates(AccessibleRole role, const WindowState& window);
StateSet ChildStates(const AccessibleElement& element, const WindowState& window);
bool Has(const StateSet& states, State state);

// What an object path names.
struct Object {
  enum class Kind { Application, Window, Child } What = Kind::Application;
  WindowId Window = NoWindow;
  int Child = -1;
  bool operator==(const Object&) const = default;
};
inline constexpr const char* RootPath = "/org/a11y/atspi/accessible/root";
inline constexpr const char* NullPath = "/org/a11y/atspi/null";
std::string PathOf(const Object& object);
// Null for a path that is none of ours (or names a window 0 or a negative child).
std::optional<Object> ParseObjectPath(std::string_view path);

// Where a rectangle of a window's client area (client pixels; the window's client area at
// origin on the screen) is in the reader's coordinates; a child's parent is the window.
TRect ChildExtents(const TRect& place, TPoint origin, std::uint32_t coordinates);
TRect WindowExtents(TPoint origin, TPoint size, std::uint32_t coordinates);
// A reader's point in coordinates as a point of the client area.
TPoint ClientPoint(TPoint point, TPoint origin, std::uint32_t coordinates);

}  // namespace atspi
