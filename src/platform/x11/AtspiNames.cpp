/*
 * Maps accessible roles and states to protocol values and converts objects to and from object
 * paths and coordinates. A StateSet is an array of 32-bit words filled by Set; the window's
 * enabled and showing flags are shared by windows and their children. ParseObjectPath accepts the
 * forms PathOf makes: the root, the prefix plus a window id, or the prefix plus a window id,
 * underscore and child index. The extent and point helpers convert between screen and client-area
 * coordinates.
 */
#include "platform/x11/AtspiNames.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace atspi {
namespace {

constexpr std::string_view ObjectPrefix = "/org/a11y/atspi/accessible/";

void Set(StateSet& states, State state) {
  // State n is bit n % 32 of word n / 32; e.g. state 33 sets bit 1 of word 1.
  states[state / 32] |= std::uint32_t{1} << (state % 32);
}

// A decimal number with no sign, no leading zero and nothing after it.
template <class Number>
std::optional<Number> ParseNumber(std::string_view text) {
  // E.g. "12" and "0" parse, while "012", "+1", "-1" and "" do not. from_chars also fails on
  // values too large for Number.
  if (text.empty() || text[0] < '0' || text[0] > '9' || (text.size() > 1 && text[0] == '0'))
    return std::nullopt;
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

Role RoleOf(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::Client:
      return RoleFrame;
    case AccessibleRole::PushButton:
      return RolePushButton;
    case AccessibleRole::StaticText:
      return RoleLabel;
    case AccessibleRole::Dialog:
      return RoleDialog;
  }
  return RoleFrame;
}

const char* RoleName(Role role) {
  switch (role) {
    case RoleDialog:
      return "dialog";
    case RoleFrame:
      return "frame";
    case RoleLabel:
      return "label";
    case RolePushButton:
      return "push button";
    case RoleApplication:
      return "application";
  }
  return "unknown";
}

namespace {

StateSet CommonStates(const WindowState& window) {
  StateSet states{};
  if (window.Enabled) {
    Set(states, StateEnabled);
    Set(states, StateSensitive);
  }
  if (window.Showing) {
    Set(states, StateShowing);
    Set(states, StateVisible);
  }
  return states;
}

}  // namespace

StateSet WindowStates(AccessibleRole role, const WindowState& window) {
  StateSet states = CommonStates(window);
  if (window.Active) Set(states, StateActive);
  if (role == AccessibleRole::Dialog) Set(states, StateModal);
  return states;
}

StateSet ChildStates(const AccessibleElement& element, const WindowState& window) {
  StateSet states = CommonStates(window);
  if (element.Focusable) Set(states, StateFocusable);
  // A child is focused only while its window is active, even if the tree marks it focused.
  if (element.Focused && window.Active) Set(states, StateFocused);
  return states;
}

bool Has(const StateSet& states, State state) {
  return (states[state / 32] >> (state % 32)) & 1;
}

std::string PathOf(const Object& object) {
  switch (object.What) {
    case Object::Kind::Application:
      return RootPath;
    case Object::Kind::Window:
      return std::string(ObjectPrefix) + std::to_string(object.Window);
    case Object::Kind::Child:
      return std::string(ObjectPrefix) + std::to_string(object.Window) + "_" +
             std::to_string(object.Child);
  }
  return NullPath;
}

std::optional<Object> ParseObjectPath(std::string_view path) {
  if (path == RootPath) return Object{};
  if (!path.starts_with(ObjectPrefix)) return std::nullopt;
  const std::string_view rest = path.substr(ObjectPrefix.size());
  const std::size_t separator = rest.find('_');
  // substr(0, npos) takes the whole rest when there is no underscore. E.g. "5_2" gives window 5,
  // child 2; "5" gives the window alone; "5_" gives nothing.
  const auto window = ParseNumber<WindowId>(rest.substr(0, separator));
  // NoWindow is refused as a window id.
  if (!window || *window == NoWindow) return std::nullopt;
  if (separator == std::string_view::npos) return Object{Object::Kind::Window, *window, -1};
  const auto child = ParseNumber<int>(rest.substr(separator + 1));
  if (!child) return std::nullopt;
  return Object{Object::Kind::Child, *window, *child};
}

TRect ChildExtents(const TRect& place, TPoint origin, std::uint32_t coordinates) {
  // Window and parent coordinates of a child both mean the client area, where place already is;
  // only screen coordinates add the origin.
  if (coordinates != CoordScreen) return place;
  return {place.Left + origin.X, place.Top + origin.Y, place.Right + origin.X,
          place.Bottom + origin.Y};
}

TRect WindowExtents(TPoint origin, TPoint size, std::uint32_t coordinates) {
  // Parent and screen coordinates both put the window at its origin; only window coordinates put
  // it at (0, 0).
  if (coordinates == CoordWindow) return {0, 0, size.X, size.Y};
  return {origin.X, origin.Y, origin.X + size.X, origin.Y + size.Y};
}

// A reader's numbers are any 32-bit values: the difference is kept in range.
TPoint ClientPoint(TPoint point, TPoint origin, std::uint32_t coordinates) {
  if (coordinates == CoordWindow) return point;
  const auto difference = [](int a, int b) {
    // E.g. a point at INT_MIN with an origin of 10 gives INT_MIN instead of overflowing, because
    // the subtraction is done in 64 bits and then clamped.
    const std::int64_t value = std::int64_t{a} - b;
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
  };
  return {difference(point.X, origin.X), difference(point.Y, origin.Y)};
}

}  // namespace atspi
